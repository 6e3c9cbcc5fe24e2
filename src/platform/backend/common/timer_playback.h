// Runs the music player's playback clock in real time on a thread of its own, for
// when no sound device can be opened: the music is silent, but every entry still
// lasts its ticks, so the low-water refills and foreground waits of the game keep
// their timing.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace lh {

class PlaybackPort;

class TimerPlayback {
 public:
  explicit TimerPlayback(PlaybackPort& playback);
  ~TimerPlayback();  // stops and joins the thread
  TimerPlayback(const TimerPlayback&) = delete;
  TimerPlayback& operator=(const TimerPlayback&) = delete;

  // Starts the thread; tick 0 runs at once. Does nothing while it already runs.
  void start();
  // Stops and joins the thread; the ticks run so far stay counted. Idempotent.
  void stop();

  bool running() const;
  std::uint64_t ticks_run() const;

 private:
  void run();

  PlaybackPort& playback_;        // whose playback_tick the thread drives
  mutable std::mutex mutex_;      // guards the fields below and the wake-up
  std::condition_variable wake_;  // interrupts the sleep between ticks on stop
  bool stop_requested_ = false;   // the thread leaves at its next wake-up
  std::uint64_t ticks_run_ = 0;   // playback ticks run since the first start
  std::thread thread_;            // the clock; joinable while running
};

}  // namespace lh
