/*
 * Turns palette attributes into opaque 32-bit pixels, then enlarges them into a caller's buffer
 * whose rows may be longer than the picture.
 */
#include "backends/window/picture_colours.h"

#include <cstddef>
#include <cstring>

#include "platform/rgbi_palette.h"

namespace lh {

std::uint32_t rgbi_colour(int display_colour) {
  return kOpaque | kRgbiColours[static_cast<std::size_t>(display_colour) & 15u];
}

void picture_to_argb(const Picture& picture, PictureColours& out) {
  const auto shown = shown_palette(picture);
  // The palette is resolved once for the 16 attributes, leaving one table lookup per pixel.
  std::array<std::uint32_t, 16> colour_of_attribute{};
  for (std::size_t a = 0; a < colour_of_attribute.size(); ++a) {
    colour_of_attribute[a] = rgbi_colour(shown[a]);
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = colour_of_attribute[picture.pixels[i] & 15u];
  }
}

void enlarge_colours(const PictureColours& colours, int factor, std::uint32_t* out,
                     int pitch_pixels) {
  const auto width = static_cast<std::size_t>(kScreenWidth * factor);
  const std::uint32_t* source = colours.data();
  for (int y = 0; y < kScreenHeight; ++y) {
    // Each raster row starts factor output rows below the last: at factor 3, y = 2 starts at row
    // 6.
    std::uint32_t* first = out + static_cast<std::ptrdiff_t>(y) * factor * pitch_pixels;
    std::uint32_t* at = first;
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::uint32_t colour = *source++;
      for (int k = 0; k < factor; ++k) *at++ = colour;
    }
    // The other rows of the block repeat the first.
    for (int k = 1; k < factor; ++k) {
      // Only the picture's width is copied, so padding up to the pitch stays untouched. The pitch
      // must be at least that width, or rows would overlap.
      std::memcpy(first + static_cast<std::ptrdiff_t>(k) * pitch_pixels, first,
                  width * sizeof(std::uint32_t));
    }
  }
}

}  // namespace lh
