// Renders the game's character set as a PNG sheet for looking the glyphs over:
// 16 x 16 glyphs (code = 16 * row + column), each pixel scaled up, white on black,
// with a grey grid between the cells.
//
// usage: lh_font_sheet <sheet.png> [scale]

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/font.h"

namespace {

constexpr int kGlyphsPerSide = 16;  // 256 codes in a square
constexpr int kGlyphPixels = 8;
constexpr int kGridPixels = 1;  // grid line width between cells
constexpr unsigned char kInk = 255;
constexpr unsigned char kPaper = 0;
constexpr unsigned char kGrid = 96;

bool write_png(const std::string& path, int width, int height,
               const std::vector<unsigned char>& grey) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, grey.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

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
  std::vector<unsigned char> grey(static_cast<std::size_t>(side) * static_cast<std::size_t>(side),
                                  kGrid);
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
  if (!write_png(argv[1], side, side, grey)) {
    std::cerr << "lh_font_sheet: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
