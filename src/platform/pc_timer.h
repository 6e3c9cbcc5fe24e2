// The PC's programmable interval timer, the source of every pace in the game: its
// input clock, divided by 65536, is the 18.2 Hz time-of-day tick that clock_seconds
// counts; divided by 2048, the playback tick that the note queue is worked off at.
// Every conversion between ticks and time is derived here from the tick count in
// exact integer arithmetic, never accumulated, so nothing drifts however long the
// game runs.
#pragma once

#include <cstdint>

namespace lh {

// The timer chip's input clock: the PC's 14.31818 MHz crystal divided by 12.
constexpr std::uint64_t kTimerInputHz = 1193182;
// The base the music player divides by a note's frequency to get the speaker's tone
// divisor. The player's own rounding of the same clock to 1.19318 MHz, two counts
// below the true rate: kept as the player had it, since it decides which divisor,
// and so which pitch, every note of the game gets.
constexpr std::uint64_t kVoiceDivisorBaseHz = 1193180;

constexpr std::uint64_t kTimerCountsPerClockTick = 65536;    // the time-of-day tick
constexpr std::uint64_t kTimerCountsPerPlaybackTick = 2048;  // the music's playback tick
constexpr int kPlaybackTicksPerClockTick =
    static_cast<int>(kTimerCountsPerClockTick / kTimerCountsPerPlaybackTick);
static_assert(kPlaybackTicksPerClockTick == 32, "a clock tick is 32 playback ticks");

// Length of one time-of-day tick, about 54.925 ms (18.2065 ticks per second).
constexpr double kClockTickSeconds =
    static_cast<double>(kTimerCountsPerClockTick) / static_cast<double>(kTimerInputHz);

constexpr std::uint64_t kSecondsPerDay = 86400;

// Time-of-day ticks begun after `count` units of 1 / units_per_second s (not wrapped at
// midnight): floor(count * 1193182 / (65536 * units_per_second)). Each run of 65536 s
// is exactly 1193182 ticks, so whole runs are split off first and the remaining product
// stays inside 64 bits for every unit down to the microsecond.
constexpr std::uint64_t clock_ticks_in(std::uint64_t count, std::uint64_t units_per_second) {
  const std::uint64_t units_per_run = kTimerCountsPerClockTick * units_per_second;
  return count / units_per_run * kTimerInputHz +
         count % units_per_run * kTimerInputHz / units_per_run;
}

// The first whole microsecond (from midnight) of time-of-day tick `tick`: a clock
// started at this time of day reads exactly `tick`.
constexpr std::uint64_t first_microsecond_of_clock_tick(std::uint64_t tick) {
  constexpr std::uint64_t kMicrosecondCountsPerTick = kTimerCountsPerClockTick * 1000000;
  const std::uint64_t whole_runs = tick / kTimerInputHz;  // each lasts exactly 65536 s
  const std::uint64_t rest = tick % kTimerInputHz;
  return whole_runs * kMicrosecondCountsPerTick +
         (rest * kMicrosecondCountsPerTick + kTimerInputHz - 1) / kTimerInputHz;
}
static_assert(clock_ticks_in(first_microsecond_of_clock_tick(786521), 1000000) == 786521 &&
                  clock_ticks_in(first_microsecond_of_clock_tick(786521) - 1, 1000000) == 786520,
              "a tick's first microsecond is where the count reaches it");

// Ticks from midnight to midnight: the last one begins just before 86400 s.
constexpr std::uint32_t kTicksPerDay = 1573043;
static_assert(kTicksPerDay == clock_ticks_in(kSecondsPerDay, 1) + 1,
              "the last tick of the day is the one that begins before 86400 s");

// floor(tick * 2048 * units_per_second / 1193182): where playback tick `tick` starts,
// in units of 1 / units_per_second s after tick 0. Each run of 1193182 ticks lasts
// exactly 2048 s, so whole runs are split off first and the remaining product stays
// below 1193182 * 2048 * 10^9 < 2^63 (nanoseconds included).
constexpr std::uint64_t playback_tick_start(std::uint64_t tick, std::uint64_t units_per_second) {
  const std::uint64_t whole_periods = tick / kTimerInputHz;  // each lasts exactly 2048 s
  const std::uint64_t rest_ticks = tick % kTimerInputHz;
  return whole_periods * kTimerCountsPerPlaybackTick * units_per_second +
         rest_ticks * kTimerCountsPerPlaybackTick * units_per_second / kTimerInputHz;
}

constexpr std::uint64_t kNanosecondsPerSecond = 1000000000;

// The first sample of playback tick `tick` at a device rate.
constexpr std::uint64_t tick_start_sample(std::uint64_t tick, std::uint32_t sample_rate) {
  return playback_tick_start(tick, sample_rate);
}

// The start of playback tick `tick` in nanoseconds after tick 0.
constexpr std::uint64_t tick_start_nanoseconds(std::uint64_t tick) {
  return playback_tick_start(tick, kNanosecondsPerSecond);
}

// The start of time-of-day tick `tick` in nanoseconds after tick 0: exactly where its
// first playback tick starts.
constexpr std::uint64_t clock_tick_start_nanoseconds(std::uint64_t tick) {
  return tick_start_nanoseconds(tick * static_cast<std::uint64_t>(kPlaybackTicksPerClockTick));
}

static_assert(tick_start_sample(1193182, 48000) == 2048ull * 48000, "1193182 ticks are 2048 s");
static_assert(tick_start_sample(1, 48000) == 82,
              "a tick is about 1.716 ms: 82.4 samples at 48 kHz");
static_assert(tick_start_nanoseconds(1) == 1716418, "2048 / 1193182 s");
static_assert(clock_tick_start_nanoseconds(1) == 54925401, "65536 / 1193182 s");

}  // namespace lh
