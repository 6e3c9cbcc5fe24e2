// The real game on the headless back end, for tests that call its procedures one at a
// time or run its cycle and watch it: an observer that records the cycle's moments and
// can act at them, keys scheduled on the virtual clock, and cell read-back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/platform.h"

namespace lh {

// The game's private steps that tests call one at a time.
struct GameInternals {
  static void load_title_tune(Game& game) { game.load_tune(Game::Tune::Title); }
  static void load_end_tune(Game& game) { game.load_tune(Game::Tune::End); }
  static void start_tune(Game& game) { game.start_tune(); }
  static void wait_until(Game& game, single deadline) { game.wait_until(deadline); }
};

}  // namespace lh

namespace lh::testing {

// Keys as the back end reports them.
constexpr KeyPress kKeyA{30, 0, 'a'};
constexpr KeyPress kKeyY{21, 0, 'Y'};
constexpr KeyPress kKeyLowerY{21, 0, 'y'};
constexpr KeyPress kKeyN{49, 0, 'N'};
constexpr KeyPress kKeyLowerN{49, 0, 'n'};
constexpr KeyPress kEscape{kScanEscape, 0, 27};
// The numeric-keypad cursor keys, caught by traps 11 to 14.
constexpr KeyPress kPadUp{kScanUp, 0, -1};
constexpr KeyPress kPadLeft{kScanLeft, 0, -1};
constexpr KeyPress kPadRight{kScanRight, 0, -1};
constexpr KeyPress kPadDown{kScanDown, 0, -1};
// The separate cursor block: no trap, it reaches the keyboard buffer as 0 + scan code.
constexpr KeyPress kBlockLeft{kScanLeft, kExtended, -1};

// Names the cases of a parameterised test after their `name` field.
struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& param_info) const {
    return param_info.param.name;
  }
};

// Thrown by a test's observer to stop the game where the test has seen enough.
struct StopGame {};

// What the observer saw of one flight pass.
struct PassRecord {
  int16 distance;
  int16 ship_row;
  int16 ship_col;
  int16 prev_row;
  int16 prev_col;
  single score;
  single high_score;
  bool hit;
};

class Recorder final : public GameObserver {
 public:
  void on_event(GameEvent event) override {
    events.push_back(event);
    if (event_action) event_action(event);
  }
  void on_frame(const GameState& s, bool hit) override {
    passes.push_back({s.distance, s.ship_row, s.ship_col, s.prev_row, s.prev_col, s.score,
                      s.high_score, hit});
    if (frame_action) frame_action(s, hit);
  }
  int count(GameEvent event) const {
    int n = 0;
    for (const GameEvent e : events) n += e == event ? 1 : 0;
    return n;
  }

  std::vector<GameEvent> events;  // every moment of the cycle, in order
  std::vector<PassRecord> passes;  // every flight pass, in order
  std::function<void(GameEvent)> event_action;                  // runs at each moment
  std::function<void(const GameState&, bool)> frame_action;     // runs after each collision test
};

class GameTest : public ::testing::Test {
 protected:
  GameTest() : GameTest(HeadlessBackend::Options{}) {}
  explicit GameTest(HeadlessBackend::Options options) : backend(options) {
    platform.music.set_play_observer([this](std::string_view music) { played.emplace_back(music); });
  }

  // The whole program from start-up; the exit status, or nothing when a test stopped it.
  std::optional<int> run_program() {
    return guarded([this] { game.run(); });
  }
  // The cycle from a step on (start_up already called by the test).
  std::optional<int> run_cycle(Step step) {
    return guarded([this, step] { game.run_from(step); });
  }
  static std::optional<int> guarded(const std::function<void()>& body) {
    try {
      body();
    } catch (const ProgramEnd& end) {
      return end.status;
    } catch (const StopGame&) {
    }
    return std::nullopt;
  }

  // The 16-colour screen as run_start leaves it, for tests that call a step directly.
  void enter_play_screen() {
    platform.screen.set_mode(Screen::kModeSixteenColour, 1, 0, 0);
    platform.screen.reset_view();
    platform.screen.clear();
  }
  // A key that arrives at the next clock tick.
  void press_next_tick(const KeyPress& key) { backend.schedule_key(backend.tick() + 1, key); }
  // A key already in the keyboard buffer (or delivered to its trap) before the next step.
  void type_now(const KeyPress& key) { platform.traps.key_arrival(key); }

  void put(int row, int column, char glyph, int colour = 15) {
    platform.screen.locate(static_cast<int16>(row), static_cast<int16>(column));
    platform.screen.set_colour(static_cast<int16>(colour));
    platform.screen.print_text(std::string(1, glyph), false);
  }
  int cell(int row, int column) const { return platform.screen.recognise_cell(row, column); }
  // The characters of a row's cells from a first to a last column.
  std::string row_text(int row, int first = 1, int last = 40) const {
    std::string text;
    for (int column = first; column <= last; ++column) {
      text += static_cast<char>(cell(row, column));
    }
    return text;
  }
  // The attribute a cell's glyph is drawn in (0 for a blank cell).
  int cell_colour(int row, int column) const {
    int colour = 0;
    for (int y = 8 * (row - 1); y < 8 * row; ++y) {
      for (int x = 8 * (column - 1); x < 8 * column; ++x) {
        if (pixel(x, y) != 0) colour = pixel(x, y);
      }
    }
    return colour;
  }
  int pixel(int x, int y) const {
    return platform.screen.raster()[static_cast<std::size_t>(y * kScreenWidth + x)];
  }
  // A missile trail mark below the ship after pass n - 1 of every run, which the scroll
  // carries into the ship's cell at pass n.
  void crash_on_pass(std::size_t n) {
    recorder.frame_action = [this, n](const GameState& state, bool) {
      if (++passes_this_run_ == n - 1) put(state.ship_row + 1, state.ship_col, '.', 14);
    };
    const auto previous = recorder.event_action;
    recorder.event_action = [this, previous](GameEvent event) {
      if (event == GameEvent::Flight) passes_this_run_ = 0;
      if (previous) previous(event);
    };
  }
  // Stops the game when the observer has seen this many flight passes.
  void stop_after_passes(std::size_t n) {
    recorder.frame_action = [this, n](const GameState&, bool) {
      if (recorder.passes.size() >= n) throw StopGame{};
    };
  }

  HeadlessBackend backend;
  Platform platform{backend};
  Recorder recorder;
  Game game{platform, &recorder};
  GameState& s = game.state();
  std::vector<std::string> played;  // every music string, in order

 private:
  std::size_t passes_this_run_ = 0;  // for crash_on_pass
};

}  // namespace lh::testing
