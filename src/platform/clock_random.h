// The game's only time source and its random numbers.
#pragma once

#include <cstdint>

#include "platform/backend.h"
#include "platform/event_sink.h"
#include "platform/numeric.h"
#include "platform/pc_timer.h"

namespace lh {

constexpr std::uint32_t kRandomStartState = 327680;  // 5 * 2^16, the generator at start-up

// What clock_seconds reads at tick N: floor(N * 6553600 / 1193182) / 100 as a single.
single clock_value_of_tick(std::uint32_t tick);

class Clock {
 public:
  Clock(TimePort& time, EventSink& events);
  // Seconds since midnight, in steps of one timer tick; polls events on entry. Inline:
  // the game's waits read it dozens of times a frame.
  single clock_seconds() {
    events_.poll_events();
    const std::uint32_t tick = time_.time_of_day_tick();
    if (tick != read_tick_) [[unlikely]] {
      read_tick_ = tick;
      read_value_ = clock_value_of_tick(tick);
    }
    return read_value_;
  }
  // Hands the back end an idle point: nothing to do until the clock moves.
  void idle();

 private:
  TimePort& time_;
  EventSink& events_;  // polled before each read
  // The last tick read and its value: the clock stands still while the game works,
  // so the star loop's many reads between two idles convert the tick only once.
  std::uint32_t read_tick_ = kTicksPerDay;  // no tick of the day: nothing read yet
  single read_value_ = 0;
};

class Random {
 public:
  explicit Random(EventSink& events);
  // Bits 8..23 of the state become w2 XOR w3 of the double's four 16-bit words.
  void seed_random(double value);
  // x = (x * 16598013 + 12820163) mod 2^24; returns x / 2^24.
  single random_unit();
  std::uint32_t state() const { return state_; }
  void set_state(std::uint32_t state) { state_ = state & 0xFFFFFFu; }

 private:
  EventSink& events_;                        // polled before each operation
  std::uint32_t state_ = kRandomStartState;  // the 24-bit generator state
};

}  // namespace lh
