/*
 * Cuts and escapes text for messages, and parses plain decimal numbers, reporting failure as an
 * empty optional.
 */
#include "platform/text_values.h"

#include <charconv>

namespace lh {

std::string quoted(std::string_view text) {
  // The limit counts source bytes before escaping, so 80 NULs still grow to 320 characters.
  const std::string_view shown = text.substr(0, kMostQuotedBytes);
  std::string out = "\"";
  for (const char c : shown) {
    if (c == '\0') {
      out += "\\x00";
    } else {
      out += c;
    }
  }
  out += '"';
  if (shown.size() < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

std::optional<std::uint64_t> decimal_value(std::string_view text, std::uint64_t most) {
  std::uint64_t value = 0;
  // from_chars would take a leading minus sign; only digits may begin the text.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "12a" parses as 12 but stops at the "a", so the end test rejects it; overflow sets error.
  if (error != std::errc{} || end != text.data() + text.size() || value > most) {
    return std::nullopt;
  }
  return value;
}

}  // namespace lh
