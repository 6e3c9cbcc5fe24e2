// A play-field for the stage and hazard tests: the real services on the headless back
// end, the 16-colour screen, and the game whose operations are called one at a time.
// The random generator is steered by searching for a state whose next draws have the
// wanted values, computed here from the generator's own formula.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/platform.h"

namespace lh::testing {

// The generator: x = (x * 16598013 + 12820163) mod 2^24, each draw x / 2^24.
inline std::uint32_t next_state(std::uint32_t x) {
  return static_cast<std::uint32_t>((std::uint64_t{x} * 16598013u + 12820163u) % (1u << 24));
}
inline double unit_of(std::uint32_t x) {
  return x / 16777216.0;
}

// The next n draws after a state.
inline std::vector<double> draws_after(std::uint32_t state, int n) {
  std::vector<double> draws;
  for (int i = 0; i < n; ++i) {
    state = next_state(state);
    draws.push_back(unit_of(state));
  }
  return draws;
}

// The state after n draws.
inline std::uint32_t state_after(std::uint32_t state, int n) {
  for (int i = 0; i < n; ++i) state = next_state(state);
  return state;
}

// What random_int(n) and random_step() make of a draw.
inline int int_of(double u, int n) {
  return static_cast<int>(std::floor(u * n)) + 1;
}
inline int step_of(double u) {
  return static_cast<int>(std::floor(u * 3)) - 1;
}

// The first state whose next n draws satisfy the predicate (there always is one for
// the predicates of these tests; the search gives up after the whole cycle).
inline std::uint32_t state_where(int n, const std::function<bool(const std::vector<double>&)>& ok) {
  for (std::uint32_t state = 1; state < (1u << 24); ++state) {
    if (ok(draws_after(state, n))) return state;
  }
  ADD_FAILURE() << "no generator state gives the wanted draws";
  return 0;
}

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

  // Puts a character into a cell, as the field would hold it.
  void put(int row, int column, int code, int colour = 15) {
    platform.screen.locate(static_cast<int16>(row), static_cast<int16>(column));
    platform.screen.set_colour(static_cast<int16>(colour));
    platform.screen.print_text(std::string(1, static_cast<char>(code)), false);
  }
  int cell(int row, int column) const { return platform.screen.recognise_cell(row, column); }
  // The attribute the glyph of a cell is drawn in (0 for a blank cell).
  int cell_colour(int row, int column) const {
    int colour = 0;
    for (int y = 8 * (row - 1); y < 8 * row; ++y) {
      for (int x = 8 * (column - 1); x < 8 * column; ++x) {
        const int attribute = platform.screen.raster()[static_cast<std::size_t>(y * 320 + x)];
        if (attribute != 0) colour = attribute;
      }
    }
    return colour;
  }
  // The codes of a row, columns 1 to 40.
  std::vector<int> row_codes(int row) const {
    std::vector<int> codes;
    for (int column = 1; column <= 40; ++column) codes.push_back(cell(row, column));
    return codes;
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
    std::uint32_t state = start_state;
    for (int n = 0; n <= limit; ++n) {
      if (state == platform.random.state()) return n;
      state = next_state(state);
    }
    return -1;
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
