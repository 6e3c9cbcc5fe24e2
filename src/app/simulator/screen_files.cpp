/*
 * Turns a simulated screen into the bytes of a picture file, either PNG or UTF-8 text with one
 * line per screen row. The format comes from the file name, and the bytes are returned for the
 * caller to write.
 */
#include "app/simulator/screen_files.h"

#include "app/image/picture_png.h"
#include "platform/cp437.h"

namespace lh {

ScreenFormat screen_format_of(std::string_view file_name) {
  constexpr std::string_view kPng = ".png";
  const bool png =
      file_name.size() >= kPng.size() && file_name.substr(file_name.size() - kPng.size()) == kPng;
  // Any name not ending in ".png" counts as text, so unsupported endings must be refused earlier,
  // as parse_screen_request does.
  return png ? ScreenFormat::Png : ScreenFormat::Text;
}

void append_cp437_as_utf8(std::string& out, int code) {
  // Code 0's glyph is blank: a space in the file, where a NUL would make it binary.
  const auto cp437 = static_cast<std::uint8_t>(code & 0xFF);
  // Code page 437 maps to code points below 0x10000, so three bytes are enough: the full block,
  // code 0xDB, is U+2588 and becomes E2 96 88.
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
  const std::vector<std::uint8_t> png = encode_picture_png(picture);
  return {png.begin(), png.end()};
}

}  // namespace lh
