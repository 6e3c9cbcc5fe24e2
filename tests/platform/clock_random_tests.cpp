#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "backends/headless/headless_backend.h"
#include "platform/clock_random.h"
#include "platform/key_traps.h"
#include "platform/numeric.h"

namespace lh {
namespace {

constexpr double kTwoPow24 = 16777216.0;

// Counts the polls a service makes, so that "polls on entry" can be checked.
class CountingSink final : public EventSink {
 public:
  CountingSink() : EventSink(1) {}                  // every poll is counted
  void deliver_pending() override { ++polls; }
  void raise_failure(int /*error_code*/) override {}
  int polls = 0;
};

// A time source that moves one tick per idle, wrapping at midnight, as every back end's
// game clock does.
class SteppingTime final : public TimePort {
 public:
  explicit SteppingTime(std::uint32_t start_tick) : tick_(start_tick) {}
  std::uint32_t time_of_day_tick() override { return tick_; }
  void idle() override {
    tick_ = (tick_ + 1) % kTicksPerDay;
    ++idles;
  }
  int idles = 0;

 private:
  std::uint32_t tick_;
};

TEST(ClockTicksIn, QuantisesTimesToTimerTicks) {
  struct Case {
    std::uint64_t count;
    std::uint64_t units_per_second;
    std::uint64_t tick;
  };
  const std::array<Case, 9> cases{{
      {0, 1, 0},
      {549, 10000, 0},  // just before the first tick (0.0549 s * 18.2065 < 1)
      {55, 1000, 1},
      {1, 1, 18},
      {4320000, 100, HeadlessBackend::kNoonTick},
      {65536, 1, 1193182},
      {8639999, 100, kTicksPerDay - 1},
      {86400, 1, kTicksPerDay - 1},  // midnight falls inside the day's last tick
      {3 * 86400 * 1000000ull, 1000000, 3ull * 86400 * 1193182 / 65536},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " / " << c.units_per_second);
    EXPECT_EQ(clock_ticks_in(c.count, c.units_per_second), c.tick);
  }
}

TEST(ClockValueOfTick, ReadsHundredthsAtEachTick) {
  EXPECT_EQ(clock_value_of_tick(0), 0.0f);
  EXPECT_EQ(clock_value_of_tick(1), 0.05f);
  EXPECT_EQ(clock_value_of_tick(2), 0.10f);
  EXPECT_EQ(clock_value_of_tick(3), 0.16f);
  EXPECT_EQ(clock_value_of_tick(HeadlessBackend::kNoonTick), to_single(43199.98));
  EXPECT_EQ(clock_value_of_tick(kTicksPerDay - 1), to_single(86399.96));
}

TEST(ClockValueOfTick, AdvancesByFiveOrSixHundredthsThroughTheWholeDay) {
  // Above 32768 s a single holds the value to 1/256 s and above 65536 s to 1/128 s,
  // so each step of 0.05 or 0.06 s may appear rounded by up to 1/128 s.
  single previous = clock_value_of_tick(0);
  for (std::uint32_t tick = 1; tick < kTicksPerDay; ++tick) {
    const single value = clock_value_of_tick(tick);
    const double step = static_cast<double>(value) - static_cast<double>(previous);
    if (step < 0.05 - 1.0 / 128 || step > 0.06 + 1.0 / 128) {
      FAIL() << "tick " << tick << " steps by " << step;
    }
    previous = value;
  }
}

TEST(Clock, ReadsStandStillWithinATickAndPollOnEntry) {
  SteppingTime time(HeadlessBackend::kNoonTick);
  CountingSink sink;
  Clock clock(time, sink);
  const single first = clock.clock_seconds();
  EXPECT_EQ(clock.clock_seconds(), first);
  EXPECT_EQ(sink.polls, 2);
  clock.idle();
  EXPECT_EQ(time.idles, 1);
  EXPECT_GT(clock.clock_seconds(), first);
}

TEST(Clock, FollowsItsTimeSourceWhoeverIdles) {
  // The music player's waits idle the same time source; a read after them sees the
  // clock where it now stands, day after day.
  SteppingTime time(kTicksPerDay - 2);
  CountingSink sink;
  Clock clock(time, sink);
  for (int day = 0; day < 2; ++day) {
    for (const std::uint32_t tick : {kTicksPerDay - 2, kTicksPerDay - 1, 0u, 1u}) {
      SCOPED_TRACE(tick);
      EXPECT_EQ(clock.clock_seconds(), clock_value_of_tick(tick));
      time.idle();
    }
    for (std::uint32_t t = 2; t < kTicksPerDay - 2; ++t) time.idle();
  }
}

TEST(Clock, WaitForReadValuePlusAFrameEndsAtTheNextTick) {
  // The game's frame wait: any wait shorter than one tick lasts exactly until it.
  for (const std::uint32_t start : {0u, 1000u, HeadlessBackend::kNoonTick, 1400000u}) {
    SCOPED_TRACE(start);
    SteppingTime time(start);
    CountingSink sink;
    Clock clock(time, sink);
    const single deadline = to_single(static_cast<double>(clock.clock_seconds()) + 0.0167);
    int idles = 0;
    while (clock.clock_seconds() < deadline) {
      clock.idle();
      ++idles;
    }
    EXPECT_EQ(idles, 1);
  }
}

TEST(Clock, FallsBackToZeroAtMidnight) {
  SteppingTime time(kTicksPerDay - 1);
  CountingSink sink;
  Clock clock(time, sink);
  EXPECT_EQ(clock.clock_seconds(), to_single(86399.96));
  clock.idle();
  EXPECT_EQ(time.time_of_day_tick(), 0u);
  EXPECT_EQ(clock.clock_seconds(), 0.0f);
}

TEST(Clock, DeliversAPendingEventBeforeReading) {
  SteppingTime time(HeadlessBackend::kNoonTick);
  KeyTraps traps;
  int ups = 0;
  traps.set_trap_handler(kTrapUp, [&] { ++ups; });
  traps.enable_trap(kTrapUp);
  traps.key_arrival({.scan = kScanUp});
  Clock clock(time, traps);
  clock.clock_seconds();
  EXPECT_EQ(ups, 1);
}

TEST(Random, FirstResultsFromZero) {
  CountingSink sink;
  Random random(sink);
  random.set_state(0);
  const std::array<std::uint32_t, 5> expected{12820163, 6000250, 1792853, 11870404, 806007};
  for (const std::uint32_t x : expected) {
    EXPECT_EQ(random.random_unit(), to_single(x / kTwoPow24));
    EXPECT_EQ(random.state(), x);
  }
  EXPECT_NEAR(to_single(expected[0] / kTwoPow24), 0.764141f, 1e-6f);
  EXPECT_EQ(sink.polls, 5);
}

TEST(Random, SeedMixesTheTopWordsOfTheDouble) {
  struct Case {
    double value;
    std::uint32_t before;
    std::uint32_t after;
  };
  const std::array<Case, 5> cases{{
      {0.0, kRandomStartState, 0},  // the start value's low byte is 0
      {1.0, kRandomStartState, 0x3FF000},
      {1.0, 0x1234AB, 0x3FF0AB},   // the low byte survives
      {0.1, 0x000077, 0xA62077},   // 0x3FB9 ^ 0x9999
      {-2.0, 0xFFFFFF, 0xC000FF},  // the sign sits in the top word
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    CountingSink sink;
    Random random(sink);
    random.set_state(c.before);
    random.seed_random(c.value);
    EXPECT_EQ(random.state(), c.after);
    EXPECT_EQ(sink.polls, 1);
  }
}

TEST(Random, SeedingWithZeroAtStartUpGivesTheSequenceFromZero) {
  CountingSink sink;
  Random random(sink);
  random.seed_random(0.0);
  EXPECT_EQ(random.random_unit(), to_single(12820163 / kTwoPow24));
}

TEST(Random, RunsThroughEveryStateBelowOneAndHitsZeroOnce) {
  CountingSink sink;
  Random random(sink);
  random.set_state(13497921);  // the state whose successor is 0
  EXPECT_EQ(random.random_unit(), 0.0f);
  int zeros = 0;
  single largest = 0.0f;
  const std::uint32_t period = 1u << 24;
  for (std::uint32_t i = 0; i < period; ++i) {
    const single value = random.random_unit();
    if (value == 0.0f) ++zeros;
    if (value > largest) largest = value;
  }
  EXPECT_EQ(random.state(), 0u);  // the full period brings it back
  EXPECT_EQ(zeros, 1);
  EXPECT_EQ(largest, to_single(1.0 - 1.0 / kTwoPow24));
}

TEST(Numeric, RealsToIntegersRoundTiesToEven) {
  struct Case {
    double value;
    int16 rounded;
  };
  const std::array<Case, 8> cases{{
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-1.5, -2},
      {2.4999, 2},
      {-2.6, -3},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(round_to_int16(c.value), c.rounded);
  }
}

TEST(Numeric, WholePartTruncatesAndIntegersWrap) {
  EXPECT_EQ(whole_part(0.999), 0);
  EXPECT_EQ(whole_part(2.7), 2);
  EXPECT_EQ(whole_part(-2.7), -2);
  EXPECT_EQ(wrap16(32768), -32768);
  EXPECT_EQ(wrap16(-32769), 32767);
  EXPECT_EQ(wrap16(65537), 1);
  EXPECT_EQ(to_single(0.1), 0.1f);
  EXPECT_EQ(to_single(1.0 + 1.0 / (1 << 24)), 1.0f);  // a tie rounds to the even single
}

}  // namespace
}  // namespace lh
