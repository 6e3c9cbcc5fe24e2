// The live game's clock (the model of time: docs/architecture.md): it moves on by one
// tick at an idle point once that tick has come on the host's clock. Where the host's
// time comes from is injected, so the model is tested without sleeping.
//
// Game thread only: a back end that pauses from another thread hands the request over
// and calls pause and resume where it idles.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace lh {

class GameClock {
 public:
  using RealClock = std::chrono::steady_clock;
  using Instant = RealClock::time_point;
  using Duration = std::chrono::nanoseconds;
  using TimeSource = std::function<Instant()>;

  // A tick overdue by more than this was not a slow frame but the host being away (a
  // suspend, a debugger): the gap is taken as a pause rather than caught up, so that
  // the game never races through seconds of ticks.
  static constexpr Duration kLongestStall = std::chrono::seconds(1);
  // What until_next_tick says while paused: wait for something else to happen.
  static constexpr Duration kForever = Duration::max();

  // now: the host's steady time. start_of_day: the time of day (since midnight, below
  // 24 hours) that now() stands for at construction.
  GameClock(TimeSource now, std::chrono::microseconds start_of_day);

  // The game clock's tick since midnight, 0 .. kTicksPerDay - 1: wraps at midnight.
  std::uint32_t time_of_day_tick() const;
  // The tick at construction, and the ticks moved since (never wraps).
  std::uint32_t start_tick() const { return start_tick_; }
  std::uint64_t ticks() const { return ticks_; }

  // How long from now until the game clock's next tick has come in real time: zero
  // when it has, and after a host stall for as many idles as the game is behind, so
  // that it catches up without sleeping. A tick overdue by more than kLongestStall
  // shifts the origin instead: the gap counts as a pause and the tick comes now.
  // kForever while paused.
  Duration until_next_tick();
  // The idle point: the game clock moves on by exactly one tick, whatever the time.
  // A real-time back end calls it once until_next_tick has come down to zero.
  void idle();

  // Stops the real time the game clock follows: from pause to resume no tick comes,
  // and afterwards every tick comes as much later as the pause lasted, so that the
  // run is exactly as if there had been no pause. Repeated calls change nothing.
  void pause();
  void resume();
  bool paused() const { return paused_; }

  // The real instant at which the game clock's tick `ticks` (counted like ticks())
  // comes, for following the game clock elsewhere (the sound). Shifts with every pause.
  Instant instant_of_tick(std::uint64_t ticks) const;

 private:
  TimeSource now_;            // the host's steady time
  std::uint32_t start_tick_;  // time-of-day tick at construction
  Instant origin_;            // when the start tick began, moved on by every pause
  std::uint64_t ticks_ = 0;   // ticks the game clock has moved since construction
  bool paused_ = false;       // between pause and resume
  Instant paused_at_{};       // when the pause began
};

}  // namespace lh
