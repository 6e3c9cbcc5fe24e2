// Reading back a PNG the project wrote, as 0xRRGGBB per pixel.
#pragma once

#include <png.h>

#include <cstdint>
#include <vector>

namespace lh::test_support {

struct DecodedPng {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // row-major
  std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

// Any PNG as 8-bit RGB; width 0 when it cannot be read.
inline DecodedPng decode_png(const std::vector<std::uint8_t>& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  DecodedPng decoded;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return decoded;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return decoded;
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
    decoded.rgb.push_back(std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 |
                          bytes[i + 2]);
  }
  return decoded;
}

}  // namespace lh::test_support
