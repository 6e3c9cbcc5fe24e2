// Decimal numbers as the key lists, demo files, options and config file write them:
// digits alone, the whole text, within the bound the caller gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/text_values.h"

namespace lh {
namespace {

constexpr std::uint64_t kAnyValue = UINT64_MAX;

struct DecimalCase {
  std::string_view text;
  std::uint64_t most;
  std::optional<std::uint64_t> value;
};

TEST(DecimalValue, TakesDigitsAloneUpToTheBound) {
  const DecimalCase cases[] = {
      {"0", kAnyValue, 0},
      {"0042", kAnyValue, 42},  // leading zeros are the caller's to refuse
      {"18446744073709551615", kAnyValue, UINT64_MAX},
      {"18446744073709551616", kAnyValue, std::nullopt},  // beyond 64 bits
      {"100", 100, 100},
      {"101", 100, std::nullopt},
      {"", kAnyValue, std::nullopt},
      {"-1", kAnyValue, std::nullopt},
      {"+1", kAnyValue, std::nullopt},
      {" 1", kAnyValue, std::nullopt},
      {"1 ", kAnyValue, std::nullopt},
      {"12x", kAnyValue, std::nullopt},
  };
  for (const auto& [text, most, value] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(decimal_value(text, most), value);
  }
}

}  // namespace
}  // namespace lh
