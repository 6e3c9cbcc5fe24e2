#include "backends/web/web_keyboard.h"

#include "backends/live/host_keys.h"
#include "backends/live/key_press.h"

namespace lh {

namespace {

// The one Unicode code point of a UTF-8 text, or none when it holds none or several (a
// key name such as "Shift" or "Dead").
std::optional<char32_t> single_code_point(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto first = static_cast<unsigned char>(text[0]);
  std::size_t length = 1;
  char32_t point = first;
  if (first >= 0xF0) {
    length = 4;
    point = first & 0x07u;
  } else if (first >= 0xE0) {
    length = 3;
    point = first & 0x0Fu;
  } else if (first >= 0xC0) {
    length = 2;
    point = first & 0x1Fu;
  } else if (first >= 0x80) {
    return std::nullopt;
  }
  if (text.size() != length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    point = (point << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
  }
  return point;
}

}  // namespace

std::optional<KeyPress> pc_key_press(const WebKeyEvent& event, bool arrows_as_keypad) {
  const std::uint8_t shift = pc_shift_byte(event.shift);
  // KeyboardEvent.key is the layout's character with Shift and Caps Lock applied.
  return pc_key_press(pc_key_of_code(event.code), shift, single_code_point(event.key),
                      arrows_as_keypad);
}

bool is_pause_key(const WebKeyEvent& event) {
  return event.code == "Pause";
}

}  // namespace lh
