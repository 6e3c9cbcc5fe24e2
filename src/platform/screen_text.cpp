// The small text operations the game builds its prints from. Strings are byte
// strings of code page 437; counts are 16-bit and negative counts are errors.
#include <algorithm>

#include "platform/screen.h"

namespace lh {
namespace {

constexpr int kLastCode = 255;  // the character set has 256 codes

}  // namespace

std::string Screen::char_string(int16 code) {
  events_.poll_events();
  if (code < 0 || code > kLastCode) {
    fail();
    return {};
  }
  return std::string(1, static_cast<char>(code));
}

std::string Screen::repeat_char(int16 n, int16 code) {
  events_.poll_events();
  if (n < 0 || code < 0 || code > kLastCode) {
    fail();
    return {};
  }
  return std::string(static_cast<std::size_t>(n), static_cast<char>(code));
}

std::string Screen::blanks(int16 n) {
  events_.poll_events();
  if (n < 0) {
    fail();
    return {};
  }
  return std::string(static_cast<std::size_t>(n), ' ');
}

std::string Screen::left_part(std::string_view text, int16 n) {
  events_.poll_events();
  if (n < 0) {
    fail();
    return {};
  }
  return std::string(text.substr(0, static_cast<std::size_t>(n)));
}

std::string Screen::right_part(std::string_view text, int16 n) {
  events_.poll_events();
  if (n < 0) {
    fail();
    return {};
  }
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(n));
  return std::string(text.substr(text.size() - count));
}

int16 Screen::text_length(std::string_view text) {
  events_.poll_events();
  // The game's strings stay far below the 16-bit limit; longer ones saturate.
  constexpr std::size_t kLongest = 32767;
  return static_cast<int16>(std::min(text.size(), kLongest));
}

}  // namespace lh
