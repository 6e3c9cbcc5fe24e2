// The conversion of a published picture into the 32-bit pixels the window shows.
#pragma once

#include <array>
#include <cstdint>

#include "platform/backend.h"

namespace lh {

// A picture's raster in the colours it is seen in: one 0xAARRGGBB pixel (opaque) for
// each of its 320 x 200 pixels, row-major.
using PictureColours = std::array<std::uint32_t, kScreenWidth * kScreenHeight>;

// The alpha of an opaque 0xAARRGGBB colour.
constexpr std::uint32_t kOpaque = 0xFF000000;

// Display colour 0..15 of the RGBI set as 0xAARRGGBB (opaque).
std::uint32_t rgbi_colour(int display_colour);

// Each attribute of the picture through its palette. A text-mode picture (mode 0) is
// black: the game shows it only for the instant before it ends.
void picture_to_argb(const Picture& picture, PictureColours& out);

// The colours enlarged `factor` times with hard edges (each raster pixel a factor x
// factor block), row-major, `pitch_pixels` apart from row to row.
void enlarge_colours(const PictureColours& colours, int factor, std::uint32_t* out,
                     int pitch_pixels);

}  // namespace lh
