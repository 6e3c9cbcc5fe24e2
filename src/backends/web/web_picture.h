// A published picture as the canvas shows it: RGBA bytes for ImageData, each pixel in
// the RGBI colour its attribute shows through the palette.
#pragma once

#include <cstdint>

#include "platform/backend.h"

namespace lh {

// Writes kScreenWidth * kScreenHeight * 4 bytes, row-major, opaque. A text-mode
// picture is black: the game shows it only for the instant before it ends.
void picture_to_rgba(const Picture& picture, std::uint8_t* rgba);

}  // namespace lh
