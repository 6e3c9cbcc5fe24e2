#include "backends/live/game_clock.h"

#include <utility>

#include "platform/pc_timer.h"

namespace lh {

namespace {

using std::chrono::microseconds;

constexpr std::uint64_t kMicrosecondsPerSecond = 1000000;

// Nanoseconds from midnight to the start of time-of-day tick `tick` (not wrapped).
std::uint64_t tick_start_from_midnight(std::uint64_t tick) {
  return clock_tick_start_nanoseconds(tick);
}

std::uint32_t tick_of_day(microseconds time_of_day) {
  const auto us = static_cast<std::uint64_t>(time_of_day.count());
  return static_cast<std::uint32_t>(clock_ticks_in(us, kMicrosecondsPerSecond) % kTicksPerDay);
}

}  // namespace

GameClock::GameClock(TimeSource now, microseconds start_of_day)
    : now_(std::move(now)), start_tick_(tick_of_day(start_of_day)) {
  // The start tick began a little before now: as far into it as the time of day is.
  const std::chrono::nanoseconds into_tick{
      std::chrono::duration_cast<std::chrono::nanoseconds>(start_of_day).count() -
      static_cast<std::int64_t>(tick_start_from_midnight(start_tick_))};
  origin_ = now_() - into_tick;
}

std::uint32_t GameClock::time_of_day_tick() const {
  return static_cast<std::uint32_t>((start_tick_ + ticks_) % kTicksPerDay);
}

GameClock::Instant GameClock::instant_of_tick(std::uint64_t ticks) const {
  // Derived from the origin for every tick, never accumulated, so it never drifts.
  const std::uint64_t since_origin =
      tick_start_from_midnight(start_tick_ + ticks) - tick_start_from_midnight(start_tick_);
  return origin_ + Duration{static_cast<Duration::rep>(since_origin)};
}

GameClock::Duration GameClock::until_next_tick() {
  if (paused_) return kForever;
  const Instant now = now_();
  const Instant due = instant_of_tick(ticks_ + 1);
  if (now - due > kLongestStall) {
    origin_ += now - due;  // the host was away: the tick comes now, the game does not race
    return Duration::zero();
  }
  if (now >= due) return Duration::zero();
  return due - now;
}

void GameClock::idle() {
  ++ticks_;
}

void GameClock::pause() {
  if (paused_) return;
  paused_ = true;
  paused_at_ = now_();
}

void GameClock::resume() {
  if (!paused_) return;
  paused_ = false;
  origin_ += now_() - paused_at_;
}

}  // namespace lh
