#include "platform/clock_random.h"

#include <cstdint>
#include <cstring>

namespace lh {

namespace {

// Hundredths of a second per tick, as the system converts: 6553600 / 1193182 (5.49...).
constexpr std::uint64_t kHundredthsNumerator = 100 * kTimerCountsPerClockTick;

constexpr std::uint32_t kRandomMultiplier = 16598013;  // the generator's step
constexpr std::uint32_t kRandomIncrement = 12820163;
constexpr std::uint32_t kRandomMask = 0xFFFFFF;  // the state is 24 bits
constexpr float kRandomScale = 16777216.0f;      // 2^24

}  // namespace

single clock_value_of_tick(std::uint32_t tick) {
  const std::uint64_t hundredths =
      static_cast<std::uint64_t>(tick % kTicksPerDay) * kHundredthsNumerator / kTimerInputHz;
  return to_single(static_cast<double>(hundredths) / 100.0);
}

Clock::Clock(TimePort& time, EventSink& events) : time_(time), events_(events) {}

void Clock::idle() {
  time_.idle();
}

Random::Random(EventSink& events) : events_(events) {}

void Random::seed_random(double value) {
  events_.poll_events();
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  const auto w2 = static_cast<std::uint32_t>((bits >> 32) & 0xFFFFu);
  const auto w3 = static_cast<std::uint32_t>(bits >> 48);
  state_ = ((w2 ^ w3) << 8) | (state_ & 0xFFu);
}

single Random::random_unit() {
  events_.poll_events();
  const std::uint64_t next =
      (static_cast<std::uint64_t>(state_) * kRandomMultiplier + kRandomIncrement) & kRandomMask;
  state_ = static_cast<std::uint32_t>(next);
  // Exact: a 24-bit integer is a single, and dividing by 2^24 only moves the exponent.
  return static_cast<single>(state_) / kRandomScale;
}

}  // namespace lh
