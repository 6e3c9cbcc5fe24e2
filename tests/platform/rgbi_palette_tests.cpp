#include <gtest/gtest.h>

#include "platform/rgbi_palette.h"

namespace lh {
namespace {

// Every colour from its number alone: bits 2, 1, 0 switch red, green and blue on at
// 0xAA, the intensity bit adds 0x55 to all three; only brown breaks the rule.
TEST(RgbiPalette, ChannelsFollowTheColourBitsAndColourSixIsBrown) {
  for (std::uint32_t c = 0; c < 16; ++c) {
    SCOPED_TRACE(c);
    const std::uint32_t intensity = (c & 8u) != 0 ? 0x55u : 0u;
    auto channel = [&](std::uint32_t bit) { return ((c & bit) != 0 ? 0xAAu : 0u) + intensity; };
    const std::uint32_t green = c == 6 ? 0x55u : channel(2);  // brown, not dark yellow
    EXPECT_EQ(kRgbiColours[c], channel(4) << 16 | green << 8 | channel(1));
  }
  EXPECT_EQ(kRgbiColours[14], 0xFFFF55u);  // yellow is bright brown: the rule, not the exception
}

}  // namespace
}  // namespace lh
