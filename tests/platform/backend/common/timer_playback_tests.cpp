// The real-time playback clock for a machine without a sound device: it works the
// note queue off at the playback tick rate, never ahead of time, and stops cleanly.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/backend/common/timer_playback.h"
#include "platform/music_fakes.h"

namespace lh {
namespace {

using test::PlayerRig;
using SteadyClock = std::chrono::steady_clock;

// Ticks that may have started within `elapsed` of the clock's start (tick 0 at once).
std::uint64_t ticks_due_within(SteadyClock::duration elapsed) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
  return static_cast<std::uint64_t>(ns) * 1193182 / (2048ull * 1000000000) + 1;
}

TEST(TimerPlayback, PlaysTheQueueOutWithoutRunningAhead) {
  PlayerRig rig;
  rig.player.play("MB ML T255 O1 L64 C D E F");  // four entries of 7 ticks: 48 ms
  TimerPlayback timer(rig.player);
  const SteadyClock::time_point started = SteadyClock::now();
  timer.start();
  EXPECT_TRUE(timer.running());
  // Liveness, not speed: the music ends by itself well inside this generous bound.
  while (rig.player.playback_running() && SteadyClock::now() - started < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(rig.player.playback_running());
  EXPECT_EQ(rig.player.queued_entries(), 0u);
  timer.stop();
  const SteadyClock::duration elapsed = SteadyClock::now() - started;
  EXPECT_FALSE(timer.running());
  EXPECT_GE(timer.ticks_run(), 28u) << "every entry's ticks were counted";
  EXPECT_LE(timer.ticks_run(), ticks_due_within(elapsed)) << "a tick never runs before its time";
}

TEST(TimerPlayback, StopsAndRestartsCleanly) {
  PlayerRig rig;
  TimerPlayback timer(rig.player);
  timer.stop();  // before any start: nothing to join
  timer.start();
  timer.start();  // already running: still one thread
  // Liveness, not speed: tick 0 runs as soon as the thread gets going.
  const SteadyClock::time_point started = SteadyClock::now();
  while (timer.ticks_run() == 0 && SteadyClock::now() - started < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  timer.stop();
  timer.stop();
  const std::uint64_t after_first_run = timer.ticks_run();
  EXPECT_GE(after_first_run, 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(timer.ticks_run(), after_first_run) << "no tick runs while stopped";
  timer.start();  // the destructor stops and joins this run
}

}  // namespace
}  // namespace lh
