// The star field: 31 single pixels drifting upward behind the text, drawn only on
// black pixels and erased again before anything is scrolled or read back, so a star
// never spoils a character and never reaches the collision test.
#include <algorithm>

#include "game/game.h"

namespace lh {

namespace {

constexpr int16 kStarColour = 11;  // a fixed pixel colour, not a colour_table entry
constexpr int16 kBlackPixel = 0;
constexpr double kScreenWidthPixels = kScreenWidth;    // x is the whole part of u * 320
constexpr double kScreenHeightPixels = kScreenHeight;  // y is the whole part of u * 200
constexpr int16 kBottomPixelRow = kScreenHeight - 1;   // where a star that left the top returns
constexpr int kFastestSpeed = 5;                       // pixels per move of star 1

}  // namespace

void Game::init_stars() {
  for (int i = 1; i <= kStarCount; ++i) {
    s_.star_x(i) = whole_part(static_cast<double>(p_.random.random_unit()) * kScreenWidthPixels);
    s_.star_y(i) = whole_part(static_cast<double>(p_.random.random_unit()) * kScreenHeightPixels);
    // Five groups of six from 5 down to 1 pixels; star 31 gets exactly 0.5, which
    // rounds to the even 0: it never moves.
    s_.star_speed(i) =
        round_to_int16(static_cast<double>((kStarCount - i) * kFastestSpeed) / kStarCount + 0.5);
    s_.star_under(i) = 0;
  }
}

void Game::move_star(int k) {
  s_.star_y(k) = wrap16(s_.star_y(k) - s_.star_speed(k));
  if (s_.star_y(k) < 0) {
    // Left the top: back at the bottom row in a new column; the overshoot is dropped.
    s_.star_x(k) = whole_part(static_cast<double>(p_.random.random_unit()) * kScreenWidthPixels);
    s_.star_y(k) = kBottomPixelRow;
  }
  s_.star_under(k) = p_.screen.get_pixel(s_.star_x(k), s_.star_y(k));
  if (s_.star_under(k) == kBlackPixel) p_.screen.set_pixel(s_.star_x(k), s_.star_y(k), kStarColour);
}

void Game::erase_stars() {
  // Newest first: when two stars landed on one pixel, the later one saved the earlier
  // one's colour 11, so undoing it first and then the earlier one leaves the pixel black.
  // redraw_stars leaves the cursor at 32, one past the last star; the title always
  // resets it before it erases, and the bound keeps the record safe regardless.
  for (int i = std::min<int>(s_.star_cursor, kStarCount); i >= 1; --i) {
    p_.screen.set_pixel(s_.star_x(i), s_.star_y(i), s_.star_under(i));
  }
}

void Game::move_stars_until(single deadline) {
  // The clock is read before every move, so no star moves after the deadline; once all
  // 31 have moved there is nothing left to do but let the clock run on.
  single last_read = 0;
  while (!wait_is_over(deadline, last_read)) {
    if (s_.star_cursor < kStarCount) {
      s_.star_cursor = wrap16(s_.star_cursor + 1);
      move_star(s_.star_cursor);
    } else {
      p_.clock.idle();
    }
  }
}

void Game::redraw_stars() {
  // For the explosion: every star where it stands, nothing moved and nothing saved.
  // These pixels are never erased; the next title clears the screen first.
  for (s_.star_cursor = 1; s_.star_cursor <= kStarCount;
       s_.star_cursor = wrap16(s_.star_cursor + 1)) {
    const int16 x = s_.star_x(s_.star_cursor);
    const int16 y = s_.star_y(s_.star_cursor);
    if (p_.screen.get_pixel(x, y) == kBlackPixel) p_.screen.set_pixel(x, y, kStarColour);
  }
}

}  // namespace lh
