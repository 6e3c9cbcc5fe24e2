// GameState: the one record of all game variables, read and written directly by
// the game's procedures. Arrays are indexed from 1, as the game indexes them.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/numeric.h"

namespace lh {

// A fixed array indexed 1..N: star_x(i), colour_table(k), tune(i).
template <typename T, int N>
struct OneBased {
  std::array<T, static_cast<std::size_t>(N)> element{};

  T& operator()(int index) { return element[static_cast<std::size_t>(index - 1)]; }
  const T& operator()(int index) const { return element[static_cast<std::size_t>(index - 1)]; }
  static constexpr int size() { return N; }
  bool operator==(const OneBased&) const = default;
};

constexpr int kStarCount = 31;
constexpr int kTuneEntries = 10;
constexpr int kColourEntries = 15;

struct GameState {
  // Kept for the whole program (run_start does not touch them).
  single high_score = 0;  // best score since the program started
  int16 checkpoint = 0;   // distance at which each run starts: 0, 1000, 2000, 3000, 4000
  OneBased<int16, kStarCount> star_x;      // pixel column of each star, 0..319
  OneBased<int16, kStarCount> star_y;      // pixel row of each star, 0..199
  OneBased<int16, kStarCount> star_speed;  // pixels per move, 0..5
  OneBased<int16, kStarCount> star_under;  // pixel colour saved under each star

  // One run (set by run_start).
  int16 ship_col = 0;  // 1..40
  int16 ship_row = 0;  // 1..20
  int16 prev_col = 0;  // column of this frame's trail mark
  int16 prev_row = 0;  // row of this frame's trail mark; 0: no mark
  single score = 0;
  int16 distance = 0;     // frames flown; the run escapes after 5150
  int16 missile_col = 0;  // 0: no missile in flight
  int16 missile_row = 0;
  int16 missile_dx = 0;
  int16 missile_period = 0;
  int16 fragment_col = 0;  // 0: no fragment
  int16 fragment_row = 0;
  int16 fragment_dx = 0;
  int16 fragment_period = 0;
  int16 asteroid_col = 0;  // 0: no band
  int16 asteroid_rows_left = 0;
  int16 asteroid_width = 0;
  int16 marquee_pos = 0;  // 0: the score line; 1..L+40: the message's position
  std::string message;    // the status-line message
  OneBased<int16, kColourEntries> colour_table;  // colour(1)..colour(15)

  // Events, timing, keyboard, tunes and palette.
  int16 pending_dx = 0;  // moves accumulated by the arrow-key handlers
  int16 pending_dy = 0;
  int16 star_cursor = 0;  // stars moved in the current frame, 0..31 (32 after redraw_stars)
  single deadline_a = 0;  // the two clock deadlines of a frame
  single deadline_b = 0;
  std::string last_key;   // last keyboard poll of the title and end-of-run screens
  std::string frame_key;  // keyboard poll inside a flight frame
  OneBased<std::string, kTuneEntries> tune;  // phrases of the current tune; "" ends it
  int16 tune_index = 0;                      // phrase queued last, 1..9
  int16 palette_cursor = 0;  // 1-based number of the next pair of palette_table to read
  int16 cycle_colour = 0;    // colour of the palette pair read last

  // colour(k): entry k of the colour table, the way every text colour is requested.
  int16 colour(int k) const { return colour_table(k); }
};

}  // namespace lh
