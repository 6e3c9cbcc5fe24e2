#include "platform/whole_number.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace lh {

std::string whole_number_digits(double whole) {
  if (whole >= 0.0 && whole <= kFastWholeNumberLimit) {
    // Exact: a whole double this small converts to the same integer.
    char digits[24];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(whole));
    return std::string(digits, result.ptr);
  }
  char digits[400];  // the widest single is 39 digits; doubles fit too
  std::snprintf(digits, sizeof digits, "%.0f", whole);
  return digits;
}

}  // namespace lh
