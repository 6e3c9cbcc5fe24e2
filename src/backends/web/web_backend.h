// The back end of the game in a browser tab: the game clock paced by the browser's
// clock (one tick per idle point, as everywhere), the picture shown on a canvas at
// every idle point, keys handed to the traps as they arrive, and the speaker's samples
// rendered at every idle point from the note queue's preview, from the start of the
// current tick on, and passed to the page's audio output, which plays them a short
// delay behind the game clock: a note starts at its tick, as in the window. The Pause key and
// a hidden tab pause the game; the next key press resumes it and is swallowed.
//
// There are no threads: the game's idle hands the browser control (the page's wait),
// and everything the page reports is taken there.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "backends/live/game_clock.h"
#include "backends/live/synth.h"
#include "backends/web/web_page.h"
#include "backends/web/web_picture.h"
#include "platform/backend.h"
#include "platform/key_traps.h"
#include "platform/pc_timer.h"

namespace lh {

class WebBackend final : public Backend {
 public:
  static constexpr std::uint32_t kSampleRate = 48000;  // Hz the page's audio output runs at
  // Game ticks of sound rendered ahead at each idle point: the current tick and the
  // next, so that the output carries on to the next idle point and through a late one.
  static constexpr std::uint64_t kSoundAheadTicks = 2;
  static constexpr std::size_t kSoundAheadPlaybackTicks =
      kSoundAheadTicks * static_cast<std::size_t>(kPlaybackTicksPerClockTick);

  struct Options {
    std::chrono::microseconds start_of_day{0};  // the time of day at start-up
    // The test clock: the clock moves only when the page allows it (a test's steps),
    // and the keys that arrive meanwhile come with the next tick, all together, as
    // the simulator's scheduled keys do. Otherwise the browser's clock paces it.
    bool test_clock = false;
    bool arrows_as_keypad = false;  // the arrow block steers as the keypad's arrows do
    GameClock::TimeSource now = GameClock::RealClock::now;  // the browser's steady clock
  };

  WebBackend(WebPage& page, Options options);

  std::uint32_t time_of_day_tick() override { return clock_.time_of_day_tick(); }
  // Shows the picture, then takes what the page reports until either a key arrival
  // can be handed to the traps (the clock stays where it is) or the next tick has come
  // (the clock moves on by one, after the playback ticks of the tick it leaves).
  void idle(const ServicePorts& ports) override;
  // The canvas shows every mode.
  bool mode_available(DisplayMode /*mode*/) const override { return true; }

  // Ticks the game clock has moved since start-up, and whether the game is paused.
  std::uint64_t ticks() const { return clock_.ticks(); }
  bool paused() const { return clock_.paused(); }

 private:
  void take(const PageEvent& event);
  void take_key(const WebKeyEvent& event);
  void pause();
  void advance(const ServicePorts& ports);
  void speak(const PlaybackPort& playback);

  WebPage& page_;                   // the canvas, the speaker and the happenings
  const bool test_clock_;           // the clock moves on a test's steps only
  const bool arrows_as_keypad_;     // the arrow block steers as the keypad does
  GameClock::TimeSource now_;       // the browser's steady clock, for the sound
  GameClock clock_;                 // the game clock, paced in real time
  Synth synth_{kSampleRate};        // the speaker as it stands at the current tick's start
  bool spoken_ = false;             // this idle point's sound has gone to the page
  bool told_silence_ = true;        // the page has silence for all it was last handed
  // The divisors of the playback ticks rendered ahead, and their samples.
  std::array<std::uint16_t, kSoundAheadPlaybackTicks> voices_{};
  std::vector<std::int16_t> samples_;
  std::deque<KeyPress> arrivals_;                 // key presses not yet handed to the traps
  std::uint64_t steps_allowed_ = 0;               // test clock: ticks the test has allowed so far
  std::optional<std::uint64_t> told_waiting_at_;  // test clock: the tick the page was told of
  PageImage page_image_;  // the picture shown
  Picture picture_;  // the screen as it stood at the idle point
};

}  // namespace lh
