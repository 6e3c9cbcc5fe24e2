// Small pieces of the text both programs read and write in their files and messages:
// a piece of text in quotes, and a whole number written in decimal digits.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace lh {

// `text` between double quotes, as a message names what it could not take.
std::string quoted(std::string_view text);

// The value of `text` when it is decimal digits alone (no sign, no blank) and at most
// `most`; nothing otherwise, an empty text or one too large for 64 bits included.
std::optional<std::uint64_t> decimal_value(
    std::string_view text, std::uint64_t most = std::numeric_limits<std::uint64_t>::max());

}  // namespace lh
