/*
 * Converts steady-clock instants to timer ticks since midnight, and a tick back to the instant it
 * begins. Both directions rest on one pair fixed at construction: a local time of day and the
 * steady instant it belongs to. Elapsed microseconds are added to that pair, and the tick count
 * stays unwrapped until tick_at reduces it to one day.
 */
#include "platform/backend/common/real_time_source.h"

#include <ctime>
#include <thread>

#include "platform/pc_timer.h"

namespace lh {

namespace {

using std::chrono::microseconds;

constexpr std::uint64_t kMicrosecondsPerSecond = 1000000;
constexpr auto kInputHz = static_cast<std::int64_t>(kTimerInputHz);
// Microseconds of 65536 s: exactly 1193182 ticks.
constexpr auto kMicrosecondsPerRun =
    static_cast<std::int64_t>(kTimerCountsPerClockTick * kMicrosecondsPerSecond);
constexpr microseconds kDay = std::chrono::hours(24);

// Ticks since midnight of the start day, not yet wrapped, for a time in microseconds.
std::int64_t ticks_since_start_midnight(std::int64_t us) {
  return static_cast<std::int64_t>(
      clock_ticks_in(static_cast<std::uint64_t>(us), kMicrosecondsPerSecond));
}

// The first microsecond at which the tick count reaches `ticks`.
std::int64_t first_microsecond_of_tick(std::int64_t ticks) {
  // Whole runs of kInputHz ticks are split off because each lasts an exact number of microseconds;
  // the product with the rest then stays below 2^63 however large `ticks` grows.
  const std::int64_t whole = ticks / kInputHz;
  const std::int64_t rest = ticks % kInputHz;
  // Rounds up: tick 1 begins at about 54925.4 us, so 54926 is returned, since 54925 still counts
  // as tick 0.
  return whole * kMicrosecondsPerRun + (rest * kMicrosecondsPerRun + kInputHz - 1) / kInputHz;
}

// The host's local time of day, with the fraction of the second, at `wall`.
microseconds local_time_of_day(std::chrono::system_clock::time_point wall) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return microseconds{0};
  auto fraction = std::chrono::duration_cast<microseconds>(
      wall - std::chrono::system_clock::from_time_t(seconds));
  if (fraction < microseconds{0} || fraction >= std::chrono::seconds{1}) fraction = {};
  const microseconds of_day = std::chrono::hours(local.tm_hour) +
                              std::chrono::minutes(local.tm_min) +
                              std::chrono::seconds(local.tm_sec) + fraction;
  return of_day < kDay ? of_day : kDay - microseconds{1};  // a leap second stays in the day
}

}  // namespace

microseconds host_time_of_day() {
  return local_time_of_day(std::chrono::system_clock::now());
}

RealTimeSource::RealTimeSource() : start_of_day_(host_time_of_day()), origin_(SteadyClock::now()) {}

RealTimeSource::RealTimeSource(microseconds start_of_day, SteadyClock::time_point origin)
    : start_of_day_(start_of_day), origin_(origin) {}

std::uint32_t RealTimeSource::tick_at(SteadyClock::time_point now) const {
  // An instant before origin_ counts as origin_ itself, so the sum never drops below
  // start_of_day_.
  auto elapsed = std::chrono::floor<microseconds>(now - origin_);
  if (elapsed < microseconds{0}) elapsed = {};
  const std::int64_t ticks = ticks_since_start_midnight((start_of_day_ + elapsed).count());
  return static_cast<std::uint32_t>(ticks % kTicksPerDay);
}

RealTimeSource::SteadyClock::time_point RealTimeSource::next_tick_time_after(
    SteadyClock::time_point now) const {
  auto elapsed = std::chrono::floor<microseconds>(now - origin_);
  if (elapsed < microseconds{0}) elapsed = {};
  const std::int64_t ticks = ticks_since_start_midnight((start_of_day_ + elapsed).count());
  // Works from the unwrapped count, so the tick after the day's last lies ahead instead of back at
  // the first midnight.
  const microseconds next{first_microsecond_of_tick(ticks + 1)};
  return origin_ + (next - start_of_day_);
}

void RealTimeSource::sleep_until_next_tick() const {
  std::this_thread::sleep_until(next_tick_time());
}

}  // namespace lh
