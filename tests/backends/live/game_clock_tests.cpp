#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "backends/live/game_clock.h"
#include "backends/headless/headless_backend.h"
#include "platform/clock_random.h"

namespace lh {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using Instant = GameClock::Instant;

constexpr microseconds kNoon = std::chrono::hours(12);
// A tick lasts 65536 / 1193182 s = 54.925401 ms.
constexpr nanoseconds kTick{54'925'401};

// A host clock that only moves when the test says so.
struct FakeHost {
  Instant now{std::chrono::hours(1000)};
  GameClock::TimeSource source() {
    return [this] { return now; };
  }
};

// Runs the game's idles as a real-time back end does, without sleeping: returns how
// many idles ran at once, before the first that would have slept.
int idles_without_sleeping(GameClock& clock) {
  int idles = 0;
  while (clock.until_next_tick() == GameClock::Duration::zero()) {
    clock.idle();
    ++idles;
  }
  return idles;
}

TEST(GameClock, EachIdleMovesOneTickOnceItsRealTimeHasCome) {
  FakeHost host;
  GameClock clock(host.source(), kNoon);
  EXPECT_EQ(clock.time_of_day_tick(), HeadlessBackend::kNoonTick);
  const GameClock::Duration first_wait = clock.until_next_tick();
  // Noon falls 18.56 ms into its tick: the next one begins 36.3666 ms after noon.
  EXPECT_EQ(std::chrono::duration_cast<microseconds>(first_wait), microseconds{36'366});
  host.now += first_wait;
  EXPECT_EQ(clock.until_next_tick(), GameClock::Duration::zero());
  EXPECT_EQ(clock.time_of_day_tick(), HeadlessBackend::kNoonTick);  // only an idle moves it
  clock.idle();
  EXPECT_EQ(clock.ticks(), 1u);
  EXPECT_EQ(clock.time_of_day_tick(), HeadlessBackend::kNoonTick + 1);
  // The next tick is a whole tick later: the wait after a tick is never cut short.
  const GameClock::Duration second_wait = clock.until_next_tick();
  EXPECT_GE(second_wait, kTick - nanoseconds(1));
  EXPECT_LE(second_wait, kTick + nanoseconds(1));
  EXPECT_EQ(clock.instant_of_tick(2) - clock.instant_of_tick(1), second_wait);
}

TEST(GameClock, IdlesFollowRealTimeWithoutDrift) {
  FakeHost host;
  GameClock clock(host.source(), kNoon);
  // A day of ticks through a clock that waits exactly as told: 1573043 ticks take
  // 1573043 * 65536 / 1193182 s from the start of the first.
  for (std::uint32_t tick = 0; tick < kTicksPerDay; ++tick) {
    host.now += clock.until_next_tick();
    clock.idle();
  }
  EXPECT_EQ(clock.time_of_day_tick(), HeadlessBackend::kNoonTick);
  EXPECT_EQ(host.now, clock.instant_of_tick(kTicksPerDay));
  const double seconds = std::chrono::duration<double>(host.now - clock.instant_of_tick(0)).count();
  EXPECT_NEAR(seconds, 1573043.0 * 65536.0 / 1193182.0, 1e-6);
}

TEST(GameClock, AfterAStallTheGameCatchesUpWithoutSleeping) {
  FakeHost host;
  GameClock clock(host.source(), kNoon);
  host.now += milliseconds(500);  // a slow frame: nine ticks come during it
  EXPECT_EQ(idles_without_sleeping(clock), 9);
  EXPECT_EQ(clock.time_of_day_tick(), HeadlessBackend::kNoonTick + 9);
  // Caught up: the tenth tick comes at its own time, counted from the start.
  EXPECT_EQ(clock.until_next_tick(), clock.instant_of_tick(10) - host.now);
  EXPECT_GT(clock.until_next_tick(), milliseconds(0));
}

TEST(GameClock, ALongStallIsAPauseNotARace) {
  FakeHost host;
  GameClock clock(host.source(), kNoon);
  host.now += std::chrono::minutes(10);         // the laptop was asleep
  EXPECT_EQ(idles_without_sleeping(clock), 1);  // one tick comes now, not ten thousand
  EXPECT_EQ(clock.time_of_day_tick(), HeadlessBackend::kNoonTick + 1);
  const GameClock::Duration wait = clock.until_next_tick();
  EXPECT_GE(wait, kTick - nanoseconds(1));
  EXPECT_LE(wait, kTick + nanoseconds(1));
  // Just under the limit is still a stall: every tick is caught up.
  host.now += wait + milliseconds(990);
  EXPECT_EQ(idles_without_sleeping(clock), 19);
}

TEST(GameClock, WrapsAtMidnight) {
  FakeHost host;
  GameClock clock(host.source(), microseconds{86'399'990'000});  // 23:59:59.99
  EXPECT_EQ(clock.time_of_day_tick(), kTicksPerDay - 1);
  host.now += clock.until_next_tick();
  clock.idle();
  EXPECT_EQ(clock.time_of_day_tick(), 0u);
  EXPECT_EQ(clock.ticks(), 1u);
  host.now += clock.until_next_tick();
  clock.idle();
  EXPECT_EQ(clock.time_of_day_tick(), 1u);
}

TEST(GameClock, APauseKeepsTheGameClockStillAndTheRunUnchanged) {
  FakeHost paused_host;
  FakeHost steady_host;
  GameClock paused_clock(paused_host.source(), kNoon);
  GameClock steady_clock(steady_host.source(), kNoon);
  for (int tick = 0; tick < 3; ++tick) {
    paused_host.now += paused_clock.until_next_tick();
    paused_clock.idle();
    steady_host.now += steady_clock.until_next_tick();
    steady_clock.idle();
  }
  paused_host.now += milliseconds(20);  // into tick 3
  steady_host.now += milliseconds(20);
  paused_clock.pause();
  paused_clock.pause();  // a second request changes nothing
  EXPECT_TRUE(paused_clock.paused());
  paused_host.now += std::chrono::minutes(5);
  EXPECT_EQ(paused_clock.until_next_tick(), GameClock::kForever);
  EXPECT_EQ(paused_clock.ticks(), 3u);
  paused_clock.resume();
  paused_clock.resume();
  EXPECT_FALSE(paused_clock.paused());
  // The rest of the tick is still to come, exactly as without the pause.
  EXPECT_EQ(paused_clock.until_next_tick(), steady_clock.until_next_tick());
  EXPECT_EQ(idles_without_sleeping(paused_clock), 0);
  EXPECT_EQ(paused_clock.time_of_day_tick(), steady_clock.time_of_day_tick());
}

}  // namespace
}  // namespace lh
