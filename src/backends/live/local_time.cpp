/*
 * Splits a wall-clock instant into whole seconds, which the C library turns into local hours,
 * minutes and seconds, and a microsecond remainder that is added back.
 */
#include "backends/live/local_time.h"

#include <ctime>

namespace lh {

using std::chrono::microseconds;

namespace {
constexpr microseconds kDay = std::chrono::hours(24);
}  // namespace

microseconds local_time_of_day(std::chrono::system_clock::time_point wall) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return microseconds{0};
  auto fraction = std::chrono::duration_cast<microseconds>(
      wall - std::chrono::system_clock::from_time_t(seconds));
  // to_time_t may round instead of truncating, which can make the remainder negative; it is then
  // dropped.
  if (fraction < microseconds{0} || fraction >= std::chrono::seconds{1}) fraction = {};
  const microseconds of_day = std::chrono::hours(local.tm_hour) +
                              std::chrono::minutes(local.tm_min) +
                              std::chrono::seconds(local.tm_sec) + fraction;
  // 23:59:60.5 sums to 24:00:00.5 and becomes 23:59:59.999999.
  return of_day < kDay ? of_day : kDay - microseconds{1};  // a leap second stays in the day
}

microseconds host_time_of_day() {
  return local_time_of_day(std::chrono::system_clock::now());
}

}  // namespace lh
