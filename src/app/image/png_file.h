// The project's one PNG writer: the simulator's screen pictures, the window's
// screenshots, the desktop icons and the glyph sheet all go through it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lh {

// An image to encode, one byte per sample, rows from the top.
struct PngImage {
  enum class Kind : std::uint8_t {
    grey,       // one byte a pixel: 0 black .. 255 white
    rgb,        // three bytes a pixel: red, green, blue
    palette16,  // one byte a pixel: an entry 0..15 of `palette`, stored four bits deep
  };
  Kind kind = Kind::rgb;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> samples;        // width * height pixels
  std::array<std::uint32_t, 16> palette{};  // 0xRRGGBB, for palette16 only
};

// The image as the bytes of a PNG file. No time stamp or other varying chunk: the
// same image gives the same bytes. Throws std::runtime_error if the encoder fails or
// the samples do not match the size.
std::vector<std::uint8_t> encode_png(const PngImage& image);

// Writes the bytes to a file (replacing it); throws std::runtime_error naming the
// file and the fault.
void write_file_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace lh
