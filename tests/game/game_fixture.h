// The real game in the simulator's runner on the headless back end, for tests that run
// whole scenarios and watch them (an observer that records the cycle's moments and can
// act at them, keys on the virtual clock) and for tests that call single procedures of
// the same game directly. Cell read-back and pixels come from the real screen.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/simulator/simulation.h"
#include "game/game.h"
#include "backends/headless/headless_backend.h"
#include "platform/platform.h"
#include "support/screen_cells.h"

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
    passes.push_back(
        {s.distance, s.ship_row, s.ship_col, s.prev_row, s.prev_col, s.score, s.high_score, hit});
    if (frame_action) frame_action(s, hit);
  }
  int count(GameEvent event) const {
    int n = 0;
    for (const GameEvent e : events) n += e == event ? 1 : 0;
    return n;
  }

  std::vector<GameEvent> events;                             // every moment of the cycle, in order
  std::vector<PassRecord> passes;                            // every flight pass, in order
  std::function<void(GameEvent)> event_action;               // runs at each moment
  std::function<void(const GameState&, bool)> frame_action;  // runs after each collision test
};

class GameTest : public ::testing::Test {
 protected:
  GameTest() : GameTest(SimOptions{}) {}
  explicit GameTest(SimOptions options)
      : sim(std::move(options)),
        backend(sim.backend()),
        platform(sim.platform()),
        game(sim.game()),
        s(game.state()) {
    sim.set_event_observer([this](GameEvent event) { recorder.on_event(event); });
    sim.set_frame_observer(
        [this](const GameState& state, bool hit) { recorder.on_frame(state, hit); });
    // Through the simulation, which reports every play to its trace first.
    sim.set_play_observer([this](std::string_view music) { played.emplace_back(music); });
  }
  // Options with a key pressed at every tick from the first to the last: a player who
  // keeps hammering it, so that it lands once a screen waits (keys that come while a
  // screen is still being drawn are flushed away).
  static SimOptions hammering(KeyPress key, std::uint64_t first, std::uint64_t last,
                              SimOptions options = {}) {
    for (std::uint64_t tick = first; tick <= last; ++tick) options.inputs.push_back({{tick, 0}, key});
    options.ticks = std::max(options.ticks, 2 * last);
    return options;
  }
  static SimOptions starting_at(std::uint32_t start_tick) {
    SimOptions options;
    options.start_tick = start_tick;
    return options;
  }
  static SimOptions from_checkpoint(int16 checkpoint) {
    SimOptions options;
    options.checkpoint = checkpoint;
    return options;
  }
  static SimOptions refusing_sixteen_colours() {
    SimOptions options;
    options.sixteen_colour_refused = true;
    return options;
  }

  // The whole program from start-up; the exit status, or nothing when a test stopped it.
  std::optional<int> run_program() {
    const SimResult result = sim.run();
    if (!result.ended) return std::nullopt;
    return result.exit_status;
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

  // The shared cell helpers on the game's screen.
  void put(int row, int column, char glyph, int colour = 15) {
    test_support::put(platform.screen, row, column, static_cast<unsigned char>(glyph), colour);
  }
  int cell(int row, int column) const { return platform.screen.recognise_cell(row, column); }
  std::string row_text(int row, int first = 1, int last = Screen::kGraphicsColumns) const {
    return test_support::row_text(platform.screen, row, first, last);
  }
  int cell_colour(int row, int column) const {
    return test_support::cell_colour(platform.screen, row, column);
  }
  int pixel(int x, int y) const { return test_support::pixel(platform.screen, x, y); }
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
  // Moves every star to the screen's first column, where no text of the title, the box
  // or the status line ever stands, so that read-back sees the text alone.
  void park_stars() {
    for (int k = 1; k <= kStarCount; ++k) {
      s.star_x(k) = 0;
      s.star_y(k) = 150;
    }
  }
  // The cells of the whole screen (codes and colours), taken at a moment of a test.
  struct Cells {
    std::array<int, 25 * 40> code{};
    std::array<int, 25 * 40> colour{};
    int at(int row, int column) const { return code[index(row, column)]; }
    int colour_at(int row, int column) const { return colour[index(row, column)]; }
    // The characters of a row from a first to a last column.
    std::string text(int row, int first, int last) const {
      std::string text;
      for (int column = first; column <= last; ++column) text += static_cast<char>(at(row, column));
      return text;
    }
    static std::size_t index(int row, int column) {
      return static_cast<std::size_t>((row - 1) * 40 + column - 1);
    }
  };
  Cells capture_cells() const {
    Cells cells;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 40; ++column) {
        cells.code[Cells::index(row, column)] = cell(row, column);
        cells.colour[Cells::index(row, column)] = cell_colour(row, column);
      }
    }
    return cells;
  }
  // Stops the game when the observer has seen this many flight passes.
  void stop_after_passes(std::size_t n) {
    recorder.frame_action = [this, n](const GameState&, bool) {
      if (recorder.passes.size() >= n) throw SimulationStop{};
    };
  }

  Recorder recorder;  // declared first: the simulation's observers forward to it
  Simulation sim;
  HeadlessBackend& backend;
  Platform& platform;
  Game& game;
  GameState& s;
  std::vector<std::string> played;  // every music string, in order

 private:
  std::size_t passes_this_run_ = 0;  // for crash_on_pass
};

}  // namespace lh::testing
