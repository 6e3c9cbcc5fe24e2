// The inputs given in advance, by moment: what is due is handed over in moment order,
// in given order within a moment, and a separate arrival is due only within its tick.
#include <gtest/gtest.h>

#include <string>

#include "backends/live/input_schedule.h"

namespace lh {
namespace {

// The characters of the keys handed over, in order.
class TypedKeys final : public KeyArrivalPort {
 public:
  void key_arrival(const KeyPress& key) override { typed += static_cast<char>(key.character); }
  std::string typed;
};

KeyPress letter(char c) {
  return {.scan = 0x15, .shift = 0, .character = static_cast<unsigned char>(c)};
}

TEST(InputSchedule, HandsOverWhatIsDueByMomentThenInGivenOrder) {
  InputSchedule schedule({
      {{3, 0}, letter('d')},
      {{2, 1}, letter('c')},
      {{2, 0}, letter('a')},
      {{2, 0}, QuitCause::signal},
      {{2, 0}, PauseInput{}},  // changes nothing
      {{2, 0}, letter('b')},   // after the quit given before it: still a key
  });
  TypedKeys keys;
  EXPECT_EQ(schedule.deliver_until({1, 5}, keys), std::nullopt);
  EXPECT_EQ(keys.typed, "");
  // The limit's own moment included.
  EXPECT_EQ(schedule.deliver_until({2, 0}, keys), QuitCause::signal);
  EXPECT_EQ(keys.typed, "ab");
  EXPECT_EQ(schedule.deliver_until({4, 0}, keys), std::nullopt);  // moments gone by come too
  EXPECT_EQ(keys.typed, "abcd");
  EXPECT_EQ(schedule.deliver_until({9, 9}, keys), std::nullopt);  // each input only once
  EXPECT_EQ(keys.typed, "abcd");
}

TEST(InputSchedule, ASeparateArrivalIsDueOnlyWithinItsTickAfterTheLastOne) {
  InputSchedule schedule;
  schedule.add({{5, 2}, letter('x')});
  EXPECT_FALSE(schedule.separate_arrival(4, 0));  // another tick
  EXPECT_FALSE(schedule.separate_arrival(5, 2));  // already delivered
  const auto next = schedule.separate_arrival(5, 1);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->tick, 5u);
  EXPECT_EQ(next->arrival, 2u);
  EXPECT_FALSE(InputSchedule{}.separate_arrival(5, 0));
}

}  // namespace
}  // namespace lh
