// The conversion of a published picture into the 32-bit pixels the window shows.
#pragma once

#include <array>
#include <cstdint>

#include "platform/backend.h"

namespace lh {

// Display colour 0..15 of the RGBI set as 0xAARRGGBB (opaque).
std::uint32_t rgbi_colour(int display_colour);

// The picture as 0xAARRGGBB pixels enlarged `factor` times with hard edges (each
// raster pixel a factor x factor block), row-major, `pitch_pixels` apart from row to
// row: each attribute through the picture's palette. A text-mode picture (mode 0) is
// black: the game shows it only for the instant before it ends.
void picture_to_argb(const Picture& picture, int factor, std::uint32_t* out, int pitch_pixels);

}  // namespace lh
