// The window's back end: a host of the live core (backends/live/live_core.h) with SDL's
// sound device, the hand-over of pictures to the window's thread and a wait the
// window's thread can end. The game thread calls idle; the window's thread reports
// keys, pauses and quit requests, which wait for the game's next idle point.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "backends/live/game_clock.h"
#include "backends/live/live_core.h"
#include "backends/live/note_timeline.h"
#include "backends/window/picture_exchange.h"
#include "platform/backend.h"

namespace lh {

class SdlSound;

class SdlBackend final : public Backend, private LiveHost {
 public:
  struct Options {
    GameClock::TimeSource now = GameClock::RealClock::now;  // the host's steady clock
    std::chrono::microseconds start_of_day{0};              // the time of day at start-up
    bool sound = true;                                      // open the audio device
    bool sixteen_colour_refused = false;  // a replayed demo's display could not show mode 7
  };

  // pictures: where each idle point's picture goes. picture_ready: tells the window's
  // thread that one is waiting (cheap, thread-safe).
  SdlBackend(PictureExchange& pictures, std::function<void()> picture_ready, Options options);
  ~SdlBackend() override;

  std::uint32_t time_of_day_tick() override { return core_.clock().time_of_day_tick(); }
  void idle(const ServicePorts& ports) override { core_.idle(ports); }
  // The window shows every mode, unless a replayed demo's display could not.
  bool mode_available(DisplayMode mode) const override {
    return mode != DisplayMode::sixteen_colour || !sixteen_colour_refused_;
  }

  // The quit action, the recorder and a replay are set on the core before the game
  // thread starts.
  LiveCore& core() { return core_; }

  // Window thread: a key going down or repeating, and the Pause key or the window out
  // of sight (see LiveCore). Each returns the pause state when it changed it.
  std::optional<bool> key(const std::optional<KeyPress>& press, bool repeat);
  std::optional<bool> pause();
  // Any thread, a signal handler too: the game quits at its next idle point.
  void request_quit(QuitCause cause = QuitCause::close);

  // Game thread, when the game has ended: nothing more sounds.
  void end_sound();
  // The speaker's volume, 0 .. 1 (set before the game thread starts).
  void set_gain(double gain);

  // Ticks the game clock has moved since start-up; the tick at start-up.
  std::uint64_t ticks() const { return core_.clock().ticks(); }
  std::uint32_t start_tick() const { return core_.clock().start_tick(); }
  bool paused() const { return core_.clock().paused(); }

 private:
  // LiveHost.
  void show(const PicturePort& picture) override;
  // Sleeps on an eventfd that every report writes, so that a paused game never wakes.
  void wait(GameClock::Duration limit) override;
  void sound_from_now(const PlaybackPort& playback) override;
  void sound_paused() override;
  // The note queue's ticks only: the speaker renders from the published timeline.
  void play_tick(PlaybackPort& playback) override;

  void wake();

  PictureExchange& pictures_;            // the hand-over to the window's thread
  std::function<void()> picture_ready_;  // wakes the window's thread
  bool sixteen_colour_refused_;           // as the replayed demo's display did
  NoteTimeline timeline_;                // game thread to audio callback
  std::unique_ptr<SdlSound> sound_;      // the device; null when sound is off
  // Wakes the game thread's wait: written for every report (a signal handler may
  // write to it), read empty by the wait.
  int wake_fd_ = -1;
  LiveCore core_;
};

}  // namespace lh
