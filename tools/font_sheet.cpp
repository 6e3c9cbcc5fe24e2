// Renders the game's character set as a PNG sheet for looking the glyphs over:
// 16 x 16 glyphs (code = 16 * row + column), each pixel scaled up, white on black,
// with a grey grid between the cells.
//
// usage: lh_font_sheet <sheet.png> [scale]

#include <cstdlib>
#include <exception>
#include <iostream>
#include <vector>

#include "app/image/png_file.h"
#include "platform/font.h"

namespace {

constexpr int kGlyphsPerSide = 16;  // 256 codes in a square
constexpr int kGlyphPixels = 8;
constexpr int kGridPixels = 1;  // grid line width between cells
constexpr unsigned char kInk = 255;
constexpr unsigned char kPaper = 0;
constexpr unsigned char kGrid = 96;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: lh_font_sheet <sheet.png> [scale]\n";
    return 2;
  }
  const int scale = argc == 3 ? std::atoi(argv[2]) : 3;
  if (scale < 1 || scale > 16) {
    std::cerr << "lh_font_sheet: scale must be 1..16\n";
    return 2;
  }
  const int cell = kGlyphPixels * scale + kGridPixels;
  const int side = kGlyphsPerSide * cell + kGridPixels;
  lh::PngImage sheet{lh::PngImage::Kind::grey,
                     side,
                     side,
                     std::vector<std::uint8_t>(static_cast<std::size_t>(side * side), kGrid),
                     {}};
  auto& grey = sheet.samples;
  for (int code = 0; code < 256; ++code) {
    const int left = (code % kGlyphsPerSide) * cell + kGridPixels;
    const int top = (code / kGlyphsPerSide) * cell + kGridPixels;
    const lh::Glyph& glyph = lh::kFont[static_cast<std::size_t>(code)];
    for (int y = 0; y < kGlyphPixels * scale; ++y) {
      const unsigned bits = glyph[static_cast<std::size_t>(y / scale)];
      for (int x = 0; x < kGlyphPixels * scale; ++x) {
        const bool set = (bits & (0x80u >> (x / scale))) != 0;
        grey[static_cast<std::size_t>(top + y) * static_cast<std::size_t>(side) +
             static_cast<std::size_t>(left + x)] = set ? kInk : kPaper;
      }
    }
  }
  try {
    lh::write_file_bytes(argv[1], lh::encode_png(sheet));
  } catch (const std::exception& error) {
    std::cerr << "lh_font_sheet: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
