// What the browser back end needs of the page it runs in: a canvas to show the
// picture on, a speaker to hand samples to, and the page's happenings (key presses,
// the tab hidden or shown, a test's permission to move the clock) in arrival order.
// The page itself is JavaScript (web/); this interface keeps the back end's logic
// plain C++, so that it is tested natively against a fake page.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "backends/web/web_keyboard.h"

namespace lh {

// One happening on the page, as it arrived.
struct PageEvent {
  enum class Kind : std::uint8_t {
    key,     // a keydown (press or automatic repeat)
    hidden,  // the tab was hidden (another tab, minimised)
    shown,   // the tab is visible again
    steps,   // a test lets the clock move on by `steps` ticks
    quit,    // the page asks the game to end (to start another)
  };
  Kind kind = Kind::key;
  std::string code;  // the key's KeyboardEvent.code and .key, for Kind::key
  std::string key;
  bool repeat = false;  // the automatic repeat of a held key
  HostShiftState shift{};  // the shift and lock keys with it
  int steps = 0;

  WebKeyEvent key_event() const { return {code, key, shift}; }
};

class WebPage {
 public:
  static constexpr std::chrono::nanoseconds kForever = std::chrono::nanoseconds::max();

  // The 320 x 200 picture as RGBA bytes, row-major (what ImageData holds).
  virtual void show(const std::uint8_t* rgba) = 0;
  // What the speaker sounds from game sample `first_sample` on (mono at the back end's
  // sample rate, counted from the game clock's start), as far as it is known: it
  // replaces whatever was handed over for those samples before. `now_sample` is the
  // game sample the game clock stands at in real time, which the output follows a
  // short delay behind; none on the test clock, where the output keeps its own pace.
  virtual void play(std::uint64_t first_sample, const std::int16_t* samples, std::size_t count,
                    std::optional<double> now_sample) = 0;
  // The oldest happening not yet taken, if any.
  virtual std::optional<PageEvent> next_event() = 0;
  // Hands the browser control until `timeout` has passed or a happening arrives,
  // whichever comes first (at once if one is waiting). kForever waits for a happening.
  virtual void wait(std::chrono::nanoseconds timeout) = 0;
  // The game has paused (Pause key, hidden tab) or resumed: the page says so and
  // silences the speaker at once.
  virtual void paused_changed(bool paused) = 0;
  // On the test clock: the game waits at an idle point for permission to move on.
  virtual void waiting_for_steps(std::uint64_t tick) = 0;

 protected:
  ~WebPage() = default;
};

}  // namespace lh
