#include <gtest/gtest.h>

#include <set>

#include "platform/pc_keyboard.h"

namespace lh {
namespace {

TEST(UsKeyTyping, FindsTheKeyAndShiftOfACharacter) {
  const struct {
    char c;
    int scan;  // -1: no key of the US layout types it
    bool shifted;
  } cases[] = {
      {'1', 2, false}, {'!', 2, true},    {'0', 11, false},  {'=', 13, false},  {'q', 16, false},
      {'}', 27, true}, {'a', 30, false},  {'L', 38, true},   {'"', 40, true},   {'`', 41, false},
      {'~', 41, true}, {'\\', 43, false}, {'|', 43, true},   {'z', 44, false},  {'M', 50, true},
      {'?', 53, true}, {' ', 57, false},  {'\t', -1, false}, {'\0', -1, false}, {'\xE9', -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.c));
    const auto key = us_key_typing(c.c);
    if (c.scan < 0) {
      EXPECT_FALSE(key.has_value());
      continue;
    }
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->scan, c.scan);
    EXPECT_EQ(key->shifted, c.shifted);
  }
}

// Each printable ASCII character but the space has a key half of its own, and Shift
// leads from a key's lower half to its upper one.
TEST(UsKeyTyping, EveryPrintableCharacterHasOneKeyHalf) {
  std::set<std::pair<int, bool>> halves;
  for (char c = '!'; c <= '~'; ++c) {
    SCOPED_TRACE(c);
    const auto key = us_key_typing(c);
    ASSERT_TRUE(key.has_value());
    EXPECT_TRUE(halves.insert({key->scan, key->shifted}).second);
    if (key->shifted) continue;
    const auto upper = us_key_typing(us_shifted(c));
    ASSERT_TRUE(upper.has_value());
    EXPECT_EQ(upper->scan, key->scan);
    EXPECT_TRUE(upper->shifted);
  }
  EXPECT_EQ(us_shifted('!'), '!');  // already the upper half
  EXPECT_EQ(us_shifted('\xE9'), '\xE9');
}

// The keypad by its PC positions: the digits and point follow Num Lock, Shift turning it
// over; the operators and the prefixed Enter and "/" type theirs whatever the state; the
// cursor block and the main keyboard's "/" are not the keypad.
TEST(KeypadCharacter, DigitsFollowNumLockAndShiftOperatorsAlwaysType) {
  constexpr std::uint8_t kShifted = kShiftLeft;
  constexpr std::uint8_t kLocked = kNumLock;
  constexpr std::uint8_t kBoth = kNumLock | kShiftRight;
  const struct {
    PcKeyPosition key;
    std::uint8_t shift;
    int character;
  } cases[] = {
      {plain_key(kScanEnd), 0, kNoCharacter},
      {plain_key(kScanEnd), kLocked, '1'},
      {plain_key(kScanEnd), kShifted, '1'},
      {plain_key(kScanEnd), kBoth, kNoCharacter},
      {plain_key(kScanInsert), kLocked, '0'},
      {plain_key(kScanPageUp), kLocked, '9'},
      {plain_key(kScanDelete), kLocked, '.'},
      {plain_key(kScanDelete), 0, kNoCharacter},
      {plain_key(kScanKeypadStar), 0, '*'},
      {plain_key(kScanKeypadMinus), kBoth, '-'},
      {plain_key(kScanKeypadPlus), 0, '+'},
      {prefixed_key(kScanEnter), 0, kCharEnter},
      {prefixed_key(us_key_at('/').scan), kLocked, '/'},
      {prefixed_key(kScanUp), kLocked, kNoCharacter},
      {us_key_at('/'), 0, kNoCharacter},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.key.scan} << (c.key.extended ? " prefixed" : "")
                                    << " shift " << int{c.shift});
    EXPECT_EQ(keypad_character(c.key, c.shift), c.character);
  }
}

TEST(ShiftOrLockKey, BothShiftsCtrlsAltsAndTheThreeLocks) {
  for (const PcKeyPosition key :
       {plain_key(kScanLeftShift), plain_key(kScanRightShift), plain_key(kScanLeftCtrl),
        prefixed_key(kScanLeftCtrl), plain_key(kScanLeftAlt), prefixed_key(kScanLeftAlt),
        plain_key(kScanCapsLock), plain_key(kScanNumLock), plain_key(kScanScrollLock)}) {
    EXPECT_TRUE(is_shift_or_lock_key(key)) << int{key.scan};
  }
  for (const PcKeyPosition key : {us_key_at('a'), plain_key(kScanEnter), prefixed_key(kScanUp)}) {
    EXPECT_FALSE(is_shift_or_lock_key(key)) << int{key.scan};
  }
}

}  // namespace
}  // namespace lh
