// Small stand-ins for the Screen's two collaborators, and reading helpers, shared
// by the screen tests: a display whose modes can be refused and an event sink that
// counts polls and failures.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/event_sink.h"
#include "platform/screen.h"
#include "support/screen_cells.h"

namespace lh::screen_test {

// A display whose modes can be refused; `available` is what the screen asks.
struct FakeDisplay {
  ModeAvailable available() const {
    return [this](DisplayMode mode) { return refused.count(mode) == 0; };
  }

  std::set<DisplayMode> refused;  // modes the display cannot show
};

class CountingEvents final : public EventSink {
 public:
  CountingEvents() : EventSink(1) {}                  // every poll is counted
  void deliver_pending() override { ++polls; }
  void raise_failure(int error_code) override {
    failures.push_back(error_code);
    if (on_failure) on_failure();
  }

  int polls = 0;
  std::vector<int> failures;         // error codes raised, in order
  std::function<void()> on_failure;  // the game's failure handler, when a test needs one
};

// A screen in the game's mode 7 with the label line off, counters reset.
struct ScreenFixture {
  ScreenFixture() {
    screen.set_key_labels(false);
    screen.set_mode(Screen::kModeSixteenColour, 0, 0, 0);
    events.polls = 0;
  }

  FakeDisplay display;
  CountingEvents events;
  Screen screen{display.available(), events};
};

using test_support::pixel;
using test_support::row_text;

}  // namespace lh::screen_test
