/*
 * Checks how a start time of day plus the time elapsed on a steady clock becomes a timer tick,
 * each tick lasting 65536 / 1193182 s. All tests but the last fix both the start and the origin
 * and pass in explicit instants, so they are exact and need no sleeping. The last one compares a
 * default source with the host's clock and therefore needs a tolerance.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>

#include "platform/backend/common/real_time_source.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/clock_random.h"

namespace lh {
namespace {

using std::chrono::microseconds;
using Instant = RealTimeSource::SteadyClock::time_point;

constexpr Instant kOrigin{std::chrono::hours(1000)};  // any steady instant
constexpr microseconds kNoon = std::chrono::hours(12);

TEST(RealTimeSource, CountsTicksFromTheStartTimeOfDay) {
  const RealTimeSource source(kNoon, kOrigin);
  struct Case {
    microseconds elapsed;
    std::uint32_t tick;
  };
  // Noon is 43200 s * 18.2065 = 786521.3 ticks, so the first tick is already a third over and ends
  // early. The clock's day is a whole number of ticks, about 0.32 of a tick longer than 24 hours;
  // over a hundred days that adds up to the 33 ticks between 786521 and 786488.
  const std::array<Case, 5> cases{{
      {microseconds{0}, HeadlessBackend::kNoonTick},
      {microseconds{36366}, HeadlessBackend::kNoonTick},  // the next tick begins at 36367 us
      {microseconds{36367}, HeadlessBackend::kNoonTick + 1},
      {std::chrono::seconds(1), 786539},
      {std::chrono::hours(24 * 100), 786488},  // a hundred days on: no drift, no overflow
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed.count());
    EXPECT_EQ(source.tick_at(kOrigin + c.elapsed), c.tick);
  }
  // An instant before the origin counts as no time elapsed, rather than giving an earlier tick or
  // a huge unsigned one.
  EXPECT_EQ(source.tick_at(kOrigin - std::chrono::seconds(5)), HeadlessBackend::kNoonTick);
}

TEST(RealTimeSource, AgreesWithTheTimeOfDayQuantisation) {
  const microseconds start{31'234'567'890};
  const RealTimeSource source(start, kOrigin);
  // The step does not divide a tick evenly, so the samples fall at varying places within the
  // ticks.
  for (microseconds elapsed{0}; elapsed < std::chrono::seconds(20);
       elapsed += microseconds{7'303}) {
    // floor(us * 1193182 / (65536 * 10^6)), exact in 64 bits below a day.
    const auto us = static_cast<std::uint64_t>((start + elapsed).count());
    const auto expected = static_cast<std::uint32_t>(us * 1193182 / (65536ull * 1000000));
    ASSERT_EQ(source.tick_at(kOrigin + elapsed), expected) << elapsed.count();
  }
}

TEST(RealTimeSource, WrapsToZeroAtMidnight) {
  // This starts 10 ms before midnight. The day's last tick runs on 17.808 ms past it, so zero
  // comes after 27.808 ms.
  const RealTimeSource source(microseconds{86'399'990'000}, kOrigin);
  EXPECT_EQ(source.tick_at(kOrigin), kTicksPerDay - 1);
  EXPECT_EQ(source.tick_at(kOrigin + microseconds{27'807}), kTicksPerDay - 1);
  EXPECT_EQ(source.tick_at(kOrigin + microseconds{27'808}), 0u);
  EXPECT_EQ(source.next_tick_time_after(kOrigin), kOrigin + microseconds{27'808});
}

TEST(RealTimeSource, NextTickTimeIsTheFirstInstantOfTheFollowingTick) {
  const RealTimeSource source(kNoon, kOrigin);
  constexpr microseconds kOneTick{54'925};  // 65536 / 1193182 s, rounded down
  for (microseconds elapsed{0}; elapsed < std::chrono::seconds(3); elapsed += microseconds{997}) {
    const Instant now = kOrigin + elapsed;
    const Instant next = source.next_tick_time_after(now);
    ASSERT_GT(next, now);
    ASSERT_LE(next - now, kOneTick + microseconds{1});
    ASSERT_EQ(source.tick_at(next), (source.tick_at(now) + 1) % kTicksPerDay);
    // One microsecond earlier must still be the current tick; otherwise a sleeper would be woken
    // later than necessary.
    ASSERT_EQ(source.tick_at(next - microseconds{1}), source.tick_at(now));
  }
}

TEST(RealTimeSource, StartsFromTheHostsLocalTimeOfDay) {
  const RealTimeSource source;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ASSERT_NE(localtime_r(&now, &local), nullptr);
  const auto seconds =
      static_cast<std::uint64_t>((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec);
  const auto expected = static_cast<std::int64_t>(clock_ticks_in(seconds, 1));
  const auto read = static_cast<std::int64_t>(source.tick());
  // Within the second read above (19 ticks), allowing for midnight in between.
  const std::int64_t apart = (read - expected + kTicksPerDay) % kTicksPerDay;
  // A source slightly behind gives a value just under kTicksPerDay, so both ends of the range
  // count as close.
  EXPECT_TRUE(apart <= 19 || apart >= kTicksPerDay - 19) << read << " vs " << expected;
}

}  // namespace
}  // namespace lh
