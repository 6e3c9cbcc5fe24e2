/*
 * Checks the time of day got from one clock instant against the C library's own split of that same
 * instant, to within a second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "backends/live/local_time.h"

namespace lh {
namespace {

using std::chrono::microseconds;

TEST(LocalTime, ReadsTheHostsLocalTimeOfDayWithItsFraction) {
  const auto wall = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
  std::tm local{};
  ASSERT_NE(localtime_r(&seconds, &local), nullptr);
  const microseconds whole =
      std::chrono::seconds((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec);
  const microseconds read = local_time_of_day(wall);
  // In a leap second, 23:59:60, whole is 24 hours, so the floor drops to one microsecond less.
  EXPECT_GE(read, std::min(whole, std::chrono::hours(24) - microseconds{1}));
  EXPECT_LT(read, whole + std::chrono::seconds(1));
  EXPECT_LT(read, std::chrono::hours(24));
}

}  // namespace
}  // namespace lh
