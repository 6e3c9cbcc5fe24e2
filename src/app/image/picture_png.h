// A picture of the display as the image a PNG file holds: each pixel in the RGBI
// colour its attribute shows through the palette; black in the text mode.
#pragma once

#include <cstdint>
#include <vector>

#include "app/image/png_file.h"
#include "platform/backend.h"

namespace lh {

// The 320 x 200 picture as a 16-colour palette image of display colours.
PngImage picture_image(const Picture& picture);

// The same as the bytes of a PNG file: same picture, same bytes.
std::vector<std::uint8_t> encode_picture_png(const Picture& picture);

}  // namespace lh
