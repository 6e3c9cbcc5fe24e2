// The flight frame loop, the game proper: one pass per clock tick applies the
// accumulated moves, scrolls the field through the status line, marks the trail,
// scores, runs the stage, tests the ship's new cell, draws the ship, reads the
// keyboard, moves the stars and steps the palette until the frame's deadlines.
#include <string_view>

#include "game/field.h"
#include "game/game.h"

namespace lh {

namespace {

// Both deadlines of a frame are the clock plus this (a single constant): every wait
// therefore lasts until the next clock tick, which is what paces the game.
constexpr single kFrameDeadlineSeconds = 0.0167F;

// The ship's field: all the columns, and rows 1..20, so that it always sees at least
// four rows of what comes up from the entry row.
constexpr int16 kFirstColumn = 1;
constexpr int16 kFirstRow = 1;
constexpr int16 kLastRow = 20;

constexpr single kScoreDivisor = 310.0F;  // the score grows by distance / 310 each frame
constexpr single kStageLength = 1000.0F;  // frames of distance per stage

// Cursor keys of the separate cursor block reach the keyboard buffer as 0 + scan code.
constexpr std::string_view kUpCode{"\0H", 2};
constexpr std::string_view kLeftCode{"\0K", 2};
constexpr std::string_view kRightCode{"\0M", 2};
constexpr std::string_view kDownCode{"\0P", 2};
static_assert(kUpCode[1] == kScanUp && kLeftCode[1] == kScanLeft && kRightCode[1] == kScanRight &&
              kDownCode[1] == kScanDown);

// Stage handlers by stage number 1..5; stage 6 is the escape check.
enum class Stage : int16 {
  IncomingMissiles = 1,
  MineBarrier = 2,
  FragmentField = 3,
  AsteroidBelt = 4,
  Canyon = 5,
  Escape = 6
};

}  // namespace

Step Game::fly() {
  notify(GameEvent::Flight);
  // The title hands over in the middle of a pass, at the marquee branch of the status
  // line, with the deadlines of its last attract pass: no pending moves are applied,
  // no distance is counted and no stars are erased (the title cleared the screen).
  advance_marquee();
  Step next = finish_pass();
  while (next == Step::Flight) next = flight_frame();
  return next;
}

Step Game::flight_frame() {
  // The clock is read twice: deadline_b is not derived from deadline_a, so when the
  // clock ticks between the two reads the frame waits one tick longer at its end.
  s_.deadline_a = to_single(static_cast<double>(p_.clock.clock_seconds()) + kFrameDeadlineSeconds);
  s_.deadline_b = to_single(static_cast<double>(p_.clock.clock_seconds()) + kFrameDeadlineSeconds);

  // The move is read once and exactly that much is subtracted: an arrow-key event
  // delivered in between stays pending for the next frame.
  const int16 dx = s_.pending_dx;
  s_.prev_col = s_.ship_col;
  s_.ship_col = wrap16(s_.ship_col + dx);
  s_.pending_dx = wrap16(s_.pending_dx - dx);
  if (s_.ship_col < kFirstColumn) {
    s_.ship_col = kFirstColumn;
  } else if (s_.ship_col > kFieldColumns) {
    s_.ship_col = kFieldColumns;
  }

  // The trail row is the old row minus one: the field is about to scroll up one row.
  const int16 dy = s_.pending_dy;
  s_.prev_row = wrap16(s_.ship_row - 1);
  s_.ship_row = wrap16(s_.ship_row + dy);
  s_.pending_dy = wrap16(s_.pending_dy - dy);
  if (s_.ship_row < kFirstRow) {
    s_.ship_row = kFirstRow;
  } else if (s_.ship_row > kLastRow) {
    s_.ship_row = kLastRow;
  }

  s_.distance = wrap16(s_.distance + 1);
  // The stars go before the scroll, so the scroll never carries a star pixel into a cell.
  erase_stars();
  // Its one line end on the status row scrolls the play-field up by one row.
  status_line();
  return finish_pass();
}

Step Game::finish_pass() {
  // The ship's last "V" has scrolled up to (prev_row, prev_col); a ship on row 1 has
  // scrolled off the top (prev_row 0) and leaves no mark.
  if (s_.prev_row > 0) {
    p_.screen.locate(s_.prev_row, s_.prev_col);
    p_.screen.set_colour(s_.colour(kShipTrailGlyph.colour));
    p_.screen.print_text(kShipTrailGlyph.text, false);
  }

  // Formed from the new row and distance in double, stored in single.
  s_.score = to_single(static_cast<double>(s_.score) +
                       (static_cast<double>(s_.ship_row) +
                        static_cast<double>(s_.distance) / static_cast<double>(kScoreDivisor)));
  if (s_.score > s_.high_score) s_.high_score = s_.score;

  s_.star_cursor = 0;

  const single stage_quotient =
      to_single(static_cast<double>(s_.distance) / static_cast<double>(kStageLength));
  const auto stage = static_cast<Stage>(whole_part(stage_quotient) + 1);
  switch (stage) {
    case Stage::IncomingMissiles:
      stage_incoming_missiles();
      break;
    case Stage::MineBarrier:
      stage_mine_barrier();
      break;
    case Stage::FragmentField:
      stage_fragment_field();
      break;
    case Stage::AsteroidBelt:
      stage_asteroid_belt();
      break;
    case Stage::Canyon:
      stage_canyon();
      break;
    case Stage::Escape:
      if (escape_check()) return Step::Box;
      break;
  }

  // The screen is the collision map: the ship has not been drawn at its new place yet,
  // so this reads what the scroll, the trail mark and the stage left in the cell.
  const int16 cell = p_.screen.cell_char(s_.ship_row, s_.ship_col);
  // Free to move into: a blank, the ship's own trail and its own last glyph.
  const bool hit =
      cell != kBlankGlyph.code && cell != kShipTrailGlyph.code && cell != kShipGlyph.code;
  if (observer_ != nullptr) observer_->on_frame(s_, hit);
  if (hit) return Step::BlowUp;

  p_.screen.locate(s_.ship_row, s_.ship_col);
  p_.screen.set_colour(s_.colour(kShipGlyph.colour));
  p_.screen.print_text(kShipGlyph.text, false);

  s_.frame_key = p_.traps.poll_key();
  if (!s_.frame_key.empty()) poll_arrow_codes();

  // The stars use whatever time is left before the first deadline.
  move_stars_until(s_.deadline_a);
  if (s_.colour(kPaletteSwitchColour) != 0) cycle_palette();
  wait_until(s_.deadline_b);
  return Step::Flight;
}

void Game::poll_arrow_codes() {
  // Each test is independent; at most one move per frame comes from the buffer.
  if (s_.frame_key == kUpCode) on_key_up();
  if (s_.frame_key == kLeftCode) on_key_left();
  if (s_.frame_key == kRightCode) on_key_right();
  if (s_.frame_key == kDownCode) on_key_down();
  // Anything else typed in flight is swallowed.
  while (!p_.traps.poll_key().empty()) {
  }
}

}  // namespace lh
