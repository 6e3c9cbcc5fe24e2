#include "platform/backend/common/timer_playback.h"

#include <chrono>

#include "platform/backend.h"
#include "platform/pc_timer.h"

namespace lh {

TimerPlayback::TimerPlayback(PlaybackPort& playback) : playback_(playback) {}

TimerPlayback::~TimerPlayback() {
  stop();
}

void TimerPlayback::start() {
  std::lock_guard guard(mutex_);
  if (thread_.joinable()) {
    return;
  }
  stop_requested_ = false;
  thread_ = std::thread([this] { run(); });
}

void TimerPlayback::stop() {
  std::thread finished;
  {
    std::lock_guard guard(mutex_);
    stop_requested_ = true;
    finished = std::move(thread_);
  }
  wake_.notify_all();
  if (finished.joinable()) {
    finished.join();
  }
}

bool TimerPlayback::running() const {
  std::lock_guard guard(mutex_);
  return thread_.joinable();
}

std::uint64_t TimerPlayback::ticks_run() const {
  std::lock_guard guard(mutex_);
  return ticks_run_;
}

void TimerPlayback::run() {
  using Clock = std::chrono::steady_clock;
  // Every tick's time is derived from this base and the tick count, never summed
  // from sleeps, so late wake-ups do not add up: a late tick is run at once and
  // the ones after it keep their places.
  const Clock::time_point base = Clock::now();
  std::uint64_t tick = 0;  // counted from this start
  std::unique_lock guard(mutex_);
  while (!stop_requested_) {
    const Clock::time_point due =
        base + std::chrono::nanoseconds(static_cast<std::int64_t>(tick_start_nanoseconds(tick)));
    if (wake_.wait_until(guard, due, [this] { return stop_requested_; })) {
      break;
    }
    // Run every tick that is due by now, outside the lock so stop() never waits
    // on the player.
    const Clock::time_point now = Clock::now();
    std::uint64_t due_ticks = 0;
    while (base + std::chrono::nanoseconds(
                      static_cast<std::int64_t>(tick_start_nanoseconds(tick + due_ticks))) <=
           now) {
      ++due_ticks;
    }
    guard.unlock();
    for (std::uint64_t i = 0; i < due_ticks; ++i) {
      playback_.playback_tick();
    }
    guard.lock();
    tick += due_ticks;
    ticks_run_ += due_ticks;
  }
}

}  // namespace lh
