// Where playback tick p falls in time: it starts at p * 2048 / 1193182 s (the timer
// chip's 1193182 Hz input divided by 2048). Positions are derived from the tick
// count in exact integer arithmetic, never accumulated, so no rounding error builds
// up however long the music plays.
#pragma once

#include <cstdint>

namespace lh {

constexpr std::uint64_t kTimerInputHz = 1193182;             // the timer chip's input clock
constexpr std::uint64_t kTimerCountsPerPlaybackTick = 2048;  // the playback clock's divisor
constexpr std::uint64_t kNanosecondsPerSecond = 1000000000;

// floor(tick * 2048 * units_per_second / 1193182), exact for every tick: each run of
// 1193182 ticks lasts exactly 2048 s, so whole runs are split off first and the
// remaining product stays below 1193182 * 2048 * 10^9 < 2^63 (nanoseconds included).
constexpr std::uint64_t playback_tick_start(std::uint64_t tick, std::uint64_t units_per_second) {
  const std::uint64_t whole_periods = tick / kTimerInputHz;  // each lasts exactly 2048 s
  const std::uint64_t rest_ticks = tick % kTimerInputHz;
  return whole_periods * kTimerCountsPerPlaybackTick * units_per_second +
         rest_ticks * kTimerCountsPerPlaybackTick * units_per_second / kTimerInputHz;
}

// The first sample of playback tick `tick` at a device rate.
constexpr std::uint64_t tick_start_sample(std::uint64_t tick, std::uint32_t sample_rate) {
  return playback_tick_start(tick, sample_rate);
}

// The start of playback tick `tick` in nanoseconds after tick 0.
constexpr std::uint64_t tick_start_nanoseconds(std::uint64_t tick) {
  return playback_tick_start(tick, kNanosecondsPerSecond);
}

static_assert(tick_start_sample(1193182, 48000) == 2048ull * 48000, "1193182 ticks are 2048 s");
static_assert(tick_start_sample(1, 48000) == 82,
              "a tick is about 1.716 ms: 82.4 samples at 48 kHz");
static_assert(tick_start_nanoseconds(1) == 1716418, "2048 / 1193182 s");

}  // namespace lh
