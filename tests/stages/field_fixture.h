// A play-field for the stage and hazard tests: the real services on the headless back
// end, the 16-colour screen, and the game whose operations are called one at a time.
// The random generator is steered by searching for a state whose next draws have the
// wanted values, worked out from the generator's own formula (support/random_draws.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "backends/headless/headless_backend.h"
#include "platform/platform.h"
#include "support/random_draws.h"
#include "support/screen_cells.h"

namespace lh::testing {

using test_support::draws_after;
using test_support::draws_between;
using test_support::int_of;
using test_support::state_after;
using test_support::state_where;
using test_support::step_of;

// Glyph codes the tests put and read.
constexpr int kBlank = 32;
constexpr int kWallBlock = 219;
constexpr int kAsteroid = 178;

class FieldTest : public ::testing::Test {
 protected:
  FieldTest() {
    platform.screen.set_mode(Screen::kModeSixteenColour, 1, 0, 0);
    platform.screen.clear();
    // Every entry differs from its number, so a colour that bypasses the table shows.
    for (int k = 1; k <= kColourEntries; ++k) s.colour_table(k) = static_cast<int16>(k % 15 + 1);
    platform.music.set_play_observer(
        [this](std::string_view music) { played.emplace_back(music); });
  }

  // The shared cell helpers on this field's screen.
  void put(int row, int column, int code, int colour = 15) {
    test_support::put(platform.screen, row, column, code, colour);
  }
  int cell(int row, int column) const { return platform.screen.recognise_cell(row, column); }
  int cell_colour(int row, int column) const {
    return test_support::cell_colour(platform.screen, row, column);
  }
  std::vector<int> row_codes(int row) const {
    return test_support::row_codes(platform.screen, row);
  }
  // Makes the next draws satisfy the predicate; returns them.
  std::vector<double> arrange_draws(int n,
                                    const std::function<bool(const std::vector<double>&)>& ok) {
    start_state = state_where(n, ok);
    platform.random.set_state(start_state);
    return draws_after(start_state, n);
  }
  // Draws made since arrange_draws (up to a limit).
  int draws_made(int limit = 16) const {
    return draws_between(start_state, platform.random.state(), limit);
  }
  int colour_entry(int k) const { return s.colour(k); }

  HeadlessBackend backend;
  Platform platform{backend};
  Game game{platform};
  GameState& s = game.state();
  std::vector<std::string> played;  // every music string, in order
  std::uint32_t start_state = 0;    // the generator state arrange_draws chose
};

}  // namespace lh::testing
