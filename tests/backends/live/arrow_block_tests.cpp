/*
 * Runs a table of key positions through arrow_block_position and compares both halves of each
 * result, the scan code and the extended flag, with the expected position.
 */
#include <gtest/gtest.h>

#include "backends/live/arrow_block.h"

namespace lh {
namespace {

TEST(ArrowBlock, OnlyItsFourArrowsTurnIntoTheKeypadsAndOnlyWhenAsked) {
  struct Case {
    PcKeyPosition key;
    bool as_keypad;
    PcKeyPosition seen;
  };
  // Only the first row passes false, so it alone shows that a prefixed arrow then keeps its
  // prefix.
  const Case cases[] = {
      {prefixed_key(kScanUp), false, prefixed_key(kScanUp)},  // the PC's way, the default
      {prefixed_key(kScanUp), true, plain_key(kScanUp)},
      {prefixed_key(kScanLeft), true, plain_key(kScanLeft)},
      {prefixed_key(kScanRight), true, plain_key(kScanRight)},
      {prefixed_key(kScanDown), true, plain_key(kScanDown)},
      {plain_key(kScanUp), true, plain_key(kScanUp)},                // the keypad's own
      {prefixed_key(kScanDelete), true, prefixed_key(kScanDelete)},  // the block's others
      {prefixed_key(kScanEnter), true, prefixed_key(kScanEnter)},    // keypad Enter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.key.scan} << (c.key.extended ? " prefixed" : "")
                                    << (c.as_keypad ? " as keypad" : ""));
    const PcKeyPosition seen = arrow_block_position(c.key, c.as_keypad);
    EXPECT_EQ(seen.scan, c.seen.scan);
    // Up has one scan code in both places, so only this flag tells the block's arrow from the
    // keypad's.
    EXPECT_EQ(seen.extended, c.seen.extended);
  }
}

}  // namespace
}  // namespace lh
