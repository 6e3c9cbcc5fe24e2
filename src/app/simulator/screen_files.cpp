#include "app/simulator/screen_files.h"

#include <png.h>

#include <csetjmp>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/rgbi_palette.h"

namespace lh {
namespace {

constexpr int kPngBitDepth = 4;  // 16 display colours: two pixels a byte
constexpr int kPngRowBytes = kScreenWidth / 2;

// libpng reports errors by longjmp; the encoder keeps only plain data alive across it.
struct PngOutput {
  std::vector<std::uint8_t>* bytes;  // the file being built
};

void write_png_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
  output->bytes->insert(output->bytes->end(), data, data + length);
}

void flush_png(png_structp /*png*/) {}

// Encodes the packed rows; false if libpng failed.
bool write_png(png_structp png, png_infop info, png_bytepp rows, png_colorp colours) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, kPngBitDepth, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, static_cast<int>(kRgbiColours.size()));
  // Fixed choices, so the bytes depend on the picture alone.
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

}  // namespace

ScreenFormat screen_format_of(std::string_view file_name) {
  constexpr std::string_view kPng = ".png";
  const bool png =
      file_name.size() >= kPng.size() && file_name.substr(file_name.size() - kPng.size()) == kPng;
  return png ? ScreenFormat::Png : ScreenFormat::Text;
}

std::vector<std::uint8_t> encode_png(const Picture& picture) {
  // Display colour of each pixel, packed two to a byte, left pixel in the high half.
  std::vector<std::uint8_t> packed(static_cast<std::size_t>(kPngRowBytes * kScreenHeight));
  if (picture.mode != DisplayMode::text) {
    for (std::size_t i = 0; i < packed.size(); ++i) {
      const auto left = picture.palette[picture.pixels[2 * i] & 0xFu] & 0xFu;
      const auto right = picture.palette[picture.pixels[2 * i + 1] & 0xFu] & 0xFu;
      packed[i] = static_cast<std::uint8_t>(left << 4 | right);
    }
  }
  std::array<png_bytep, kScreenHeight> rows{};
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = packed.data() + y * kPngRowBytes;
  std::array<png_color, 16> colours{};
  for (std::size_t c = 0; c < colours.size(); ++c) {
    colours[c] = {static_cast<png_byte>(kRgbiColours[c] >> 16),
                  static_cast<png_byte>(kRgbiColours[c] >> 8),
                  static_cast<png_byte>(kRgbiColours[c])};
  }

  std::vector<std::uint8_t> bytes;
  PngOutput output{&bytes};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) throw std::runtime_error("cannot start the PNG encoder");
  png_infop info = png_create_info_struct(png);
  bool written = false;
  if (info != nullptr) {
    png_set_write_fn(png, &output, write_png_bytes, flush_png);
    written = write_png(png, info, rows.data(), colours.data());
  }
  png_destroy_write_struct(&png, &info);
  if (!written) throw std::runtime_error("the PNG encoder failed");
  return bytes;
}

void append_cp437_as_utf8(std::string& out, int code) {
  // Code 0's glyph is blank: a space in the file, where a NUL would make it binary.
  const auto cp437 = static_cast<std::uint8_t>(code & 0xFF);
  const char32_t point = cp437 == 0 ? U' ' : unicode_of_cp437(cp437);
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

std::string screen_text(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kGraphicsColumns; ++column) {
      append_cp437_as_utf8(text, screen.recognise_cell(row, column));
    }
    text += '\n';
  }
  return text;
}

std::string screen_file_bytes(const Screen& screen, ScreenFormat format) {
  if (format == ScreenFormat::Text) return screen_text(screen);
  Picture picture;
  screen.snapshot(picture);
  const std::vector<std::uint8_t> png = encode_png(picture);
  return {png.begin(), png.end()};
}

}  // namespace lh
