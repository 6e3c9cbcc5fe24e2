#include "backends/web/web_picture.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "platform/rgbi_palette.h"

namespace lh {

void picture_to_rgba(const Picture& picture, std::uint8_t* rgba) {
  // Each attribute's colour as the four bytes a pixel takes, written in one store: the
  // conversion runs on every changed picture, at every tick of a flight.
  const auto shown = shown_palette(picture);
  std::array<std::uint32_t, 16> colour_of_attribute{};
  for (std::size_t a = 0; a < colour_of_attribute.size(); ++a) {
    const std::uint32_t colour = kRgbiColours[shown[a]];
    const std::array<std::uint8_t, 4> bytes = {static_cast<std::uint8_t>(colour >> 16),
                                               static_cast<std::uint8_t>(colour >> 8),
                                               static_cast<std::uint8_t>(colour), 0xFF};
    std::memcpy(&colour_of_attribute[a], bytes.data(), bytes.size());
  }
  for (const std::uint8_t attribute : picture.pixels) {
    std::memcpy(rgba, &colour_of_attribute[attribute & 15u], 4);
    rgba += 4;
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
