// The digits of whole numbers: the integer conversion against the C library's "%.0f"
// over every whole number it is used for, and the C library's beyond that.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/whole_number.h"

namespace lh {
namespace {

std::string printf_digits(double whole) {
  char digits[400];
  std::snprintf(digits, sizeof digits, "%.0f", whole);
  return digits;
}

// Rounding a single halves away from zero gives, for the scores a field can show, the
// whole numbers 0 .. 10,000,000 and no others; each is written as "%.0f" writes it.
TEST(WholeNumberDigits, EveryWholeNumberOfTheFastRangeMatchesPrintf) {
  long mismatches = 0;
  for (long n = 0; n <= static_cast<long>(kFastWholeNumberLimit); ++n) {
    const auto whole = static_cast<double>(n);
    if (whole_number_digits(whole) != printf_digits(whole) && ++mismatches <= 5) {
      ADD_FAILURE() << n << ": " << whole_number_digits(whole) << " vs " << printf_digits(whole);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(WholeNumberDigits, BeyondTheFastRangeTheDigitsAreStillExact) {
  const double cases[] = {
      kFastWholeNumberLimit + 1.0,
      16777217.0,  // 2^24 + 1: above it singles are even, doubles are not
      static_cast<double>(std::numeric_limits<float>::max()),
      std::ldexp(1.0, 100),
  };
  for (const double whole : cases) {
    SCOPED_TRACE(whole);
    EXPECT_EQ(whole_number_digits(whole), printf_digits(whole));
  }
  EXPECT_EQ(whole_number_digits(std::numeric_limits<float>::max()),
            "340282346638528859811704183484516925440");
}

}  // namespace
}  // namespace lh
