// Small pieces of the text both programs read and write in their files and messages:
// a piece of text in quotes, and a whole number written in decimal digits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace lh {

// The most of a text a message quotes: a line of a file may be megabytes long.
constexpr std::size_t kMostQuotedBytes = 80;

// `text` between double quotes, as a message names what it could not take: a NUL shown
// as \x00 (a message carried by an exception would end there), and a text longer than
// kMostQuotedBytes cut there, saying how long it was.
std::string quoted(std::string_view text);

// The value of `text` when it is decimal digits alone (no sign, no blank) and at most
// `most`; nothing otherwise, an empty text or one too large for 64 bits included.
std::optional<std::uint64_t> decimal_value(
    std::string_view text, std::uint64_t most = std::numeric_limits<std::uint64_t>::max());

}  // namespace lh
