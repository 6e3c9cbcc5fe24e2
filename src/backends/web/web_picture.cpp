#include "backends/web/web_picture.h"

#include <array>
#include <cstddef>

#include "platform/rgbi_palette.h"

namespace lh {

void picture_to_rgba(const Picture& picture, std::uint8_t* rgba) {
  struct Rgba {
    std::uint8_t red, green, blue, alpha;
  };
  const auto shown = shown_palette(picture);
  std::array<Rgba, 16> colour_of_attribute{};
  for (std::size_t a = 0; a < colour_of_attribute.size(); ++a) {
    const std::uint32_t colour = kRgbiColours[shown[a]];
    colour_of_attribute[a] = {static_cast<std::uint8_t>(colour >> 16),
                              static_cast<std::uint8_t>(colour >> 8),
                              static_cast<std::uint8_t>(colour), 0xFF};
  }
  for (const std::uint8_t attribute : picture.pixels) {
    const Rgba& colour = colour_of_attribute[attribute & 15u];
    *rgba++ = colour.red;
    *rgba++ = colour.green;
    *rgba++ = colour.blue;
    *rgba++ = colour.alpha;
  }
}

bool PageImage::update(const Picture& picture) {
  if (shown_valid_ && picture == shown_) return false;
  shown_ = picture;
  shown_valid_ = true;
  picture_to_rgba(picture, rgba_.data());
  return true;
}

}  // namespace lh
