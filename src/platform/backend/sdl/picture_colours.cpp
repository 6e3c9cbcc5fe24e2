#include "platform/backend/sdl/picture_colours.h"

#include <cstddef>
#include <cstring>

namespace lh {

namespace {

// The RGBI set: intensity adds 0x55 to every channel, and colour 6 is brown, not dark
// yellow (its green is halved), as the PC's colour displays showed it.
constexpr std::array<std::uint32_t, 16> kRgbiColours = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};

constexpr std::uint32_t kBlack = 0xFF000000;

}  // namespace

std::uint32_t rgbi_colour(int display_colour) {
  return kRgbiColours[static_cast<std::size_t>(display_colour) & 15u];
}

void picture_to_argb(const Picture& picture, int factor, std::uint32_t* out, int pitch_pixels) {
  std::array<std::uint32_t, 16> colour_of_attribute{};
  for (std::size_t a = 0; a < colour_of_attribute.size(); ++a) {
    colour_of_attribute[a] = picture.mode == 0 ? kBlack : rgbi_colour(picture.palette[a]);
  }
  const auto width = static_cast<std::size_t>(kScreenWidth * factor);
  const std::uint8_t* source = picture.pixels.data();
  for (int y = 0; y < kScreenHeight; ++y) {
    std::uint32_t* first = out + static_cast<std::ptrdiff_t>(y) * factor * pitch_pixels;
    std::uint32_t* at = first;
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::uint32_t colour = colour_of_attribute[*source++ & 15u];
      for (int k = 0; k < factor; ++k) *at++ = colour;
    }
    // The other rows of the block repeat the first.
    for (int k = 1; k < factor; ++k) {
      std::memcpy(first + static_cast<std::ptrdiff_t>(k) * pitch_pixels, first,
                  width * sizeof(std::uint32_t));
    }
  }
}

}  // namespace lh
