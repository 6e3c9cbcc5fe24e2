// The decimal digits of a whole number, as the formatted output writes them.
#pragma once

#include <string>

namespace lh {

// Whole numbers up to this one are written from a 64-bit integer with std::to_chars.
// It covers every score a field can show, "9,999,999", and the first one too wide for
// it; the tests compare each of these with the C library's "%.0f". Larger values,
// which no game reaches, keep the C library's conversion.
constexpr double kFastWholeNumberLimit = 10'000'000.0;

// "1234567": the digits of `whole`, a whole number of 0 or more (as std::round leaves
// it), exactly as "%.0f" writes it.
std::string whole_number_digits(double whole);

}  // namespace lh
