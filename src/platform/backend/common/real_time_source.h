// The window back end's time of day: read from the host once, at start-up, and
// carried forward with a monotonic clock. A change of the system clock while the game
// runs (summer time, a network time step, the user) can then neither freeze the game's
// clock nor cut a wait short; the tick count still wraps at midnight.
#pragma once

#include <chrono>
#include <cstdint>

namespace lh {

// The host's local time of day now, since local midnight (a leap second stays in the day).
std::chrono::microseconds host_time_of_day();

class RealTimeSource {
 public:
  using SteadyClock = std::chrono::steady_clock;

  // Reads the host's local time of day now.
  RealTimeSource();
  // A given start: `start_of_day` since local midnight at the instant `origin`.
  RealTimeSource(std::chrono::microseconds start_of_day, SteadyClock::time_point origin);

  // The timer tick since midnight now, 0 .. kTicksPerDay - 1.
  std::uint32_t tick() const { return tick_at(SteadyClock::now()); }
  // The instant the tick after the current one begins.
  SteadyClock::time_point next_tick_time() const {
    return next_tick_time_after(SteadyClock::now());
  }
  // Sleeps until the clock has moved on by one tick (at most one tick, about 55 ms).
  void sleep_until_next_tick() const;

  // The same at a given instant, for the arithmetic's own tests.
  std::uint32_t tick_at(SteadyClock::time_point now) const;
  SteadyClock::time_point next_tick_time_after(SteadyClock::time_point now) const;

 private:
  std::chrono::microseconds start_of_day_;  // local time of day at origin_
  SteadyClock::time_point origin_;          // when start_of_day_ was read
};

}  // namespace lh
