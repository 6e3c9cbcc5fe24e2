#include "app/simulator/screen_files.h"

#include <png.h>

#include <csetjmp>
#include <stdexcept>

#include "platform/rgbi_palette.h"

namespace lh {
namespace {

constexpr int kTextColumns = 40;  // the game's text width
constexpr int kPngBitDepth = 4;   // 16 display colours: two pixels a byte
constexpr int kPngRowBytes = kScreenWidth / 2;

// Code page 437 -> Unicode code point, all 256 codes.
constexpr std::array<char16_t, 256> kCp437CodePoints{
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0..7
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 8..15
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 16..23
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 24..31
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 32..39
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 40..47
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 48..55
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 56..63
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 64..71
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 72..79
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 80..87
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 88..95
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 96..103
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 104..111
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 112..119
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 120..127
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128..135
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136..143
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144..151
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152..159
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160..167
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168..175
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176..183
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184..191
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192..199
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200..207
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208..215
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216..223
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224..231
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232..239
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240..247
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248..255
};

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
  if (picture.mode != Screen::kModeText) {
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
  const char32_t point = kCp437CodePoints[static_cast<std::size_t>(code & 0xFF)];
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
    for (int column = 1; column <= kTextColumns; ++column) {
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
