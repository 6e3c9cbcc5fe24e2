// The back end of the game in a browser tab: a host of the live core
// (backends/live/live_core.h) whose picture goes to a canvas and whose speaker's
// samples, rendered at every idle point from the note queue's preview from the start
// of the current tick on, go to the page's audio output, which plays them a short
// delay behind the game clock: a note starts at its tick, as in the window.
//
// There are no threads: the game's idle hands the browser control (the page's wait),
// and everything the page reports is taken there.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "backends/live/game_clock.h"
#include "backends/live/live_core.h"
#include "backends/live/synth.h"
#include "backends/web/web_page.h"
#include "backends/web/web_picture.h"
#include "platform/backend.h"
#include "platform/pc_timer.h"

namespace lh {

class WebBackend final : public Backend, private LiveHost {
 public:
  static constexpr std::uint32_t kSampleRate = 48000;  // Hz the page's audio output runs at
  // Game ticks of sound rendered ahead at each idle point: the current tick and the
  // next, so that the output carries on to the next idle point and through a late one.
  static constexpr std::uint64_t kSoundAheadTicks = 2;
  static constexpr std::size_t kSoundAheadPlaybackTicks =
      kSoundAheadTicks * static_cast<std::size_t>(kPlaybackTicksPerClockTick);

  struct Options {
    std::chrono::microseconds start_of_day{0};  // the time of day at start-up
    // The test clock: the clock moves only when the page allows it (a test's steps).
    // Otherwise the browser's clock paces it.
    bool test_clock = false;
    bool arrows_as_keypad = false;  // the arrow block steers as the keypad's arrows do
    GameClock::TimeSource now = GameClock::RealClock::now;  // the browser's steady clock
  };

  WebBackend(WebPage& page, Options options);

  std::uint32_t time_of_day_tick() override { return core_.clock().time_of_day_tick(); }
  void idle(const ServicePorts& ports) override { core_.idle(ports); }
  // The canvas shows every mode.
  bool mode_available(DisplayMode /*mode*/) const override { return true; }

  // The quit action, the recorder and a replay are set on the core before the game
  // starts. The page's happenings (page.js) reach it as PageEvents: a key with its
  // repeat flag, the tab hidden or shown, a test's steps, a request to quit.
  LiveCore& core() { return core_; }
  // Ticks the game clock has moved since start-up, and whether the game is paused.
  std::uint64_t ticks() const { return core_.clock().ticks(); }
  bool paused() const { return core_.clock().paused(); }

 private:
  // LiveHost.
  void show(const PicturePort& picture) override;
  void wait(GameClock::Duration limit) override { page_.wait(limit); }
  // The page's happenings, each reported to the core in the order it came.
  void gather() override;
  GameClock::Duration until_next_tick(GameClock& clock) override;
  // What sounds from the start of this tick on if nothing more is queued, rendered on
  // from the speaker as the tick began.
  void sound_from_now(const PlaybackPort& playback) override;
  void sound_paused() override {}  // the page silenced its speaker as it showed the pause
  // The tick's playback ticks, the speaker following them over the tick's samples, so
  // that it stands as the next tick begins.
  void play_tick(PlaybackPort& playback) override;

  WebPage& page_;                   // the canvas, the speaker and the happenings
  const bool test_clock_;           // the clock moves on a test's steps only
  const bool arrows_as_keypad_;     // the arrow block steers as the keypad does
  GameClock::TimeSource now_;       // the browser's steady clock, for the sound
  Synth synth_{kSampleRate};        // the speaker as it stands at the current tick's start
  bool told_silence_ = true;        // the page has silence for all it was last handed
  // The divisors of the playback ticks rendered ahead, and their samples.
  std::array<std::uint16_t, kSoundAheadPlaybackTicks> voices_{};
  std::vector<std::int16_t> samples_;
  std::uint64_t steps_allowed_ = 0;               // test clock: ticks the test has allowed so far
  std::optional<std::uint64_t> told_waiting_at_;  // test clock: the tick the page was told of
  PageImage page_image_;  // the picture shown
  Picture picture_;  // the screen as it stood at the idle point
  LiveCore core_;
};

}  // namespace lh
