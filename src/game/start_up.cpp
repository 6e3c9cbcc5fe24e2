// Start-up, run start, the exit path, the display fallback, the arrow-key handlers
// and the two random helpers every hazard and the explosion draw from.
#include <string>

#include "game/field.h"
#include "game/game.h"

namespace lh {

namespace {

constexpr int16 kMusicLowWaterNotes = 2;  // refill when the queue falls from two notes to one

constexpr int16 kStartColumn = 20;  // where every run puts the ship: the middle column,
constexpr int16 kStartRow = 8;      // well above the entry row of the hazards

constexpr int16 kTextColumns = 80;  // the text screen the program leaves behind

}  // namespace

int16 Game::random_int(int16 n) {
  // One draw: the whole part of u * n, plus 1, so 1..n for u in [0, 1).
  const double u = p_.random.random_unit();
  return wrap16(whole_part(u * n) + 1);
}

int16 Game::random_step() {
  // One draw: the whole part of u * 3, minus 1, so -1, 0 or +1 about equally often.
  const double u = p_.random.random_unit();
  return wrap16(whole_part(u * 3.0) - 1);
}

void Game::start_up() {
  notify(GameEvent::StartUp);
  // The function-key label line stays off: row 25 is the game's status line.
  p_.screen.set_key_labels(false);
  p_.random.seed_random(static_cast<double>(p_.clock.clock_seconds()));
  s_.high_score = 0;
  s_.checkpoint = 0;
  p_.traps.set_failure_handler([this] { display_fallback(); });

  // Escape with no shift or lock state: shift flags 0, scan code 1.
  p_.traps.define_trap_key(kTrapEscape, std::string{'\0', static_cast<char>(kScanEscape)});
  p_.traps.enable_trap(kTrapEscape);
  p_.traps.set_trap_handler(kTrapEscape, [this] { quit_game(); });

  p_.traps.enable_trap(kTrapUp);
  p_.traps.enable_trap(kTrapLeft);
  p_.traps.enable_trap(kTrapRight);
  p_.traps.enable_trap(kTrapDown);
  p_.traps.set_trap_handler(kTrapUp, [this] { on_key_up(); });
  p_.traps.set_trap_handler(kTrapLeft, [this] { on_key_left(); });
  p_.traps.set_trap_handler(kTrapRight, [this] { on_key_right(); });
  p_.traps.set_trap_handler(kTrapDown, [this] { on_key_down(); });

  // The only time the stars are placed: later runs find them where the last run left them.
  s_.star_cursor = 0;
  init_stars();

  // Bound now, switched on only while a tune loops (title and closing box).
  p_.traps.set_music_handler(kMusicLowWaterNotes, [this] { refill_music(); });
}

Step Game::run_start() {
  notify(GameEvent::RunStart);
  s_.ship_col = kStartColumn;
  s_.prev_col = kStartColumn;
  s_.ship_row = kStartRow;
  s_.prev_row = kStartRow;
  s_.score = 0;
  s_.missile_col = 0;
  s_.missile_row = 0;
  s_.missile_dx = 0;
  s_.missile_period = 0;
  s_.fragment_col = 0;
  s_.fragment_row = 0;
  s_.fragment_dx = 0;
  s_.fragment_period = 0;
  s_.asteroid_col = 0;
  s_.asteroid_rows_left = 0;
  s_.asteroid_width = 0;
  s_.distance = s_.checkpoint;
  s_.marquee_pos = 0;
  s_.message.clear();
  for (int k = 1; k <= kColourEntries; ++k) s_.colour_table(k) = static_cast<int16>(k);

  // The 16-colour mode also makes rows 1..24 the scrolling window, row 25 outside it.
  // If the display refuses it, display_fallback runs inside set_mode and the rest of
  // the run goes on in the 4-colour mode.
  p_.screen.set_mode(Screen::kModeSixteenColour, 1, 0, 0);
  p_.screen.set_text_width(kFieldColumns);
  p_.screen.reset_view();
  p_.screen.clear();
  p_.screen.set_colour(s_.colour(kTextColour));
  return Step::Title;
}

void Game::quit_game() {
  notify(GameEvent::Quit);
  p_.screen.clear();
  p_.screen.set_mode(Screen::kModeText, 0, 0, 0);
  p_.screen.set_text_width(kTextColumns);
  p_.screen.clear();
  p_.traps.end_program(0);
}

void Game::display_fallback() {
  // Every text colour request passes 0 from now on, and colour(1) = 0 switches the
  // palette step off; the next run start restores 1..15 and tries 16 colours again.
  for (int k = 1; k <= kColourEntries; ++k) s_.colour_table(k) = 0;
  p_.screen.set_mode(Screen::kModeFourColour, 1, 0, 0);
  // Returning lets the failed operation return, and the game goes on with its next step.
}

// The arrow-key handlers only accumulate: the flight frame applies the sum once per frame.
void Game::on_key_up() {
  s_.pending_dy = wrap16(s_.pending_dy - 1);
}
void Game::on_key_left() {
  s_.pending_dx = wrap16(s_.pending_dx - 1);
}
void Game::on_key_right() {
  s_.pending_dx = wrap16(s_.pending_dx + 1);
}
void Game::on_key_down() {
  s_.pending_dy = wrap16(s_.pending_dy + 1);
}

}  // namespace lh
