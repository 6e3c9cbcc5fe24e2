// The end of a run: the explosion after a collision, the escape after the fifth
// stage, and the closing box that asks whether to play again.
#include <array>
#include <string>
#include <string_view>

#include "game/field.h"
#include "game/game.h"

namespace lh {

namespace {

constexpr std::string_view kBlewUp = "YOU BLEW UP!";   // the box's message after a collision
constexpr std::string_view kEscaped = "YOU ESCAPED!";  // and after the flight past the last stage
constexpr std::string_view kExplosionSound = "MB O1 T255 ML E2 C1";  // legato, in the background

// The explosion: coloured circles of radius 1..29, nothing at 30, black circles of
// radius 1..29 from pass 31 to 59, then two quiet passes: 61 in all.
constexpr single kExplosionDeadlineSeconds = 0.0333F;  // each pass lasts one or two ticks
constexpr int16 kWipeStart = 30;                       // passes of coloured rings before the wipe
constexpr int16 kWipeEnd = 60;                         // the last pass is the one after this
constexpr int16 kCircleColours = 15;                   // random_int(15): a colour 1..15 per ring
constexpr int16 kCellCentre = 4;  // the centre is the fifth pixel across and down

// After the fifth stage the ship flies on through empty space up to this distance.
constexpr int16 kLastEscapeDistance = 5150;

// 9 blanks, the text, 9 blanks: the whole row, without a line end, so nothing scrolls.
constexpr std::string_view kBoxHighScorePicture = "         HIGH SCORE = #,###,###         ";
constexpr std::string_view kPlayAgain = " PLAY AGAIN (Y/N) ? ";  // row 13, inside the edges
constexpr int16 kBoxInside = 20;                                 // cells between the box's edges
constexpr int16 kBoxColumn = 10;  // the box spans columns 10..31, rows 10..14
constexpr int16 kBoxTopRow = 10;

// The box's rows from the top, each a left edge, what lies between the edges and a
// right edge, in code page 437 line drawing: a double frame split by a single rule.
enum class BoxInside { Rule, Message, Prompt };
struct BoxRow {
  int16 left;
  BoxInside inside;
  int16 rule;  // the line drawn across a Rule row
  int16 right;
};
constexpr std::array<BoxRow, 5> kBoxRows{{
    {201, BoxInside::Rule, 205, 187},   // top edge
    {186, BoxInside::Message, 0, 186},  // "YOU BLEW UP!" or "YOU ESCAPED!", centred
    {199, BoxInside::Rule, 196, 182},   // the single rule
    {186, BoxInside::Prompt, 0, 186},   // the question
    {200, BoxInside::Rule, 205, 188},   // bottom edge
}};

// The answers, in either case; every other key is ignored (Escape quits through its trap).
bool says_yes(const std::string& key) {
  return key == "Y" || key == "y";
}
bool says_no(const std::string& key) {
  return key == "N" || key == "n";
}

}  // namespace

Step Game::blow_up() {
  notify(GameEvent::BlowUp);
  s_.message = kBlewUp;
  int16 explosion_frame = 0;
  p_.music.play(kExplosionSound);
  // Keys typed during the flight cannot answer.
  flush_keys();

  p_.screen.locate(kStatusRow, 1);
  p_.screen.print_text(p_.screen.blanks(kFieldColumns), false);
  // The last frame erased its stars before the collision was found; show them again.
  redraw_stars();

  const auto cx = wrap16(8 * s_.ship_col - kCellCentre);
  const auto cy = wrap16(8 * s_.ship_row - kCellCentre);
  for (;;) {
    s_.deadline_a =
        to_single(static_cast<double>(p_.clock.clock_seconds()) + kExplosionDeadlineSeconds);
    s_.last_key = p_.traps.poll_key();
    explosion_frame = wrap16(explosion_frame + 1);
    if (explosion_frame < kWipeStart) {
      p_.screen.draw_circle(cx, cy, explosion_frame, random_int(kCircleColours));
    }
    if (explosion_frame > kWipeStart && explosion_frame < kWipeEnd) {
      p_.screen.draw_circle(cx, cy, static_cast<single>(explosion_frame - kWipeStart), 0);
    }
    // The answers act at once, in the middle of the explosion; the music event is
    // already off during a flight, so nothing else needs stopping.
    if (says_yes(s_.last_key)) return Step::RunStart;
    if (says_no(s_.last_key)) return Step::Quit;
    wait_until(s_.deadline_a);
    if (explosion_frame > kWipeEnd) return Step::Box;
  }
}

bool Game::escape_check() {
  // Up to 5150 the flight goes on without hazards; what is on the screen scrolls away.
  if (s_.distance <= kLastEscapeDistance) return false;
  notify(GameEvent::Escape);
  s_.message = kEscaped;
  flush_keys();
  // No sound: the screen stays as the last frame drew it.
  return true;
}

Step Game::play_again_box() {
  notify(GameEvent::Box);
  load_tune(Tune::End);
  start_tune();

  p_.screen.set_colour(s_.colour(kTextColour));
  p_.screen.locate(kStatusRow, 1);
  p_.screen.print_formatted(kBoxHighScorePicture, {s_.high_score}, false);

  // Every cell of rows 10..14, columns 10..31, so the box hides the field beneath it.
  // Each row ends with a line end, which above the window's last row only moves down.
  const int16 n =
      round_to_int16(static_cast<double>(kBoxInside - p_.screen.text_length(s_.message)) / 2.0);
  int16 row = kBoxTopRow;
  for (const BoxRow& box_row : kBoxRows) {
    p_.screen.locate(row, kBoxColumn);
    p_.screen.print_text(p_.screen.char_string(box_row.left), false);
    switch (box_row.inside) {
      case BoxInside::Rule:
        p_.screen.print_text(p_.screen.repeat_char(kBoxInside, box_row.rule), false);
        break;
      case BoxInside::Message:
        p_.screen.print_text(p_.screen.blanks(n), false);
        p_.screen.print_text(s_.message, false);
        p_.screen.print_text(p_.screen.blanks(n), false);
        break;
      case BoxInside::Prompt:
        p_.screen.print_text(kPlayAgain, false);
        break;
    }
    p_.screen.print_text(p_.screen.char_string(box_row.right), true);
    row = wrap16(row + 1);
  }

  // Only a key pressed after the box appeared answers it. Without this, on the escape
  // path last_key still holds the key that started the run (or one the flush read),
  // and a run started with "Y" or "N" would be answered before the player saw the box.
  s_.last_key.clear();
  for (;;) {
    // Each pass begins with a poll: an event that came in during the last idle is
    // handled before the answer is tested.
    p_.traps.poll_events();
    if (says_yes(s_.last_key)) {
      p_.traps.music_event_off();
      return Step::RunStart;
    }
    if (says_no(s_.last_key)) {
      p_.traps.music_event_off();
      return Step::Quit;
    }
    s_.last_key = p_.traps.poll_key();
    // Nothing typed yet: let the clock run on while the end tune loops.
    if (s_.last_key.empty()) p_.clock.idle();
  }
}

}  // namespace lh
