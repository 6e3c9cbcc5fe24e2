// The back end of the game in a browser tab: the game clock paced by the browser's
// clock (one tick per idle point, as everywhere), the picture shown on a canvas at
// every idle point, keys handed to the traps as they arrive, and the speaker's samples
// rendered on the game clock and passed to the page's audio output. The Pause key and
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

#include "platform/backend.h"
#include "platform/backend/common/game_clock.h"
#include "platform/backend/web/web_page.h"
#include "platform/key_traps.h"
#include "platform/synth.h"

namespace lh {

class WebBackend final : public Backend {
 public:
  static constexpr std::uint32_t kSampleRate = 48000;  // Hz the page's audio output runs at

  struct Options {
    std::chrono::microseconds start_of_day{0};  // the time of day at start-up
    // The test clock: the clock moves only when the page allows it (a test's steps),
    // and the keys that arrive meanwhile come with the next tick, all together, as
    // the simulator's scheduled keys do. Otherwise the browser's clock paces it.
    bool test_clock = false;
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

  WebPage& page_;                      // the canvas, the speaker and the happenings
  const bool test_clock_;              // the clock moves on a test's steps only
  GameClock clock_;                    // the game clock, paced in real time
  Synth synth_{kSampleRate};           // renders the playback ticks of each tick
  std::vector<std::int16_t> samples_;  // one tick's speaker output on its way to the page
  std::deque<KeyPress> arrivals_;      // key presses not yet handed to the traps
  std::uint64_t steps_allowed_ = 0;    // test clock: ticks the test has allowed so far
  std::optional<std::uint64_t> told_waiting_at_;  // test clock: the tick the page was told of
  std::array<std::uint8_t, kScreenWidth * kScreenHeight * 4> rgba_{};  // the picture shown
  Picture picture_;  // the screen as it stood at the idle point
};

}  // namespace lh
