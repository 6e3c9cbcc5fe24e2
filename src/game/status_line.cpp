// The status line, below the scrolling window: the score line, or a message sliding
// across from left to right. Whichever is written, one line end printed on the status
// row follows, and that line end is what scrolls the play-field up by one row each frame.
#include <string_view>

#include "game/field.h"
#include "game/game.h"

namespace lh {

namespace {

// 39 characters: the score line never writes column 40.
constexpr std::string_view kScorePicture = " SCORE:#,###,###   HIGH SCORE:#,###,###";
// Sounded in a message's first frame, in the background.
constexpr std::string_view kMessageTone = "MB MN T255 O1 A8 A8";

}  // namespace

void Game::status_line() {
  if (s_.marquee_pos != 0) {
    advance_marquee();
    return;
  }
  p_.screen.locate(kStatusRow, 1);
  p_.screen.set_colour(s_.colour(kTextColour));
  p_.screen.print_formatted(kScorePicture, {s_.score, s_.high_score}, true);
}

void Game::advance_marquee() {
  const int16 p = s_.marquee_pos;
  const int16 length = p_.screen.text_length(s_.message);

  if (p == 1) p_.music.play(kMessageTone);
  p_.screen.locate(kStatusRow, 1);
  p_.screen.set_colour(s_.colour(kTextColour));

  // The message enters end first with its last character in column p, slides right one
  // column per frame and leaves at the right edge. The three tests look at the same p.
  if (length > p) {
    p_.screen.print_text(p_.screen.right_part(s_.message, p), false);
    p_.screen.print_text(p_.screen.blanks(wrap16(kFieldColumns - p)), false);
  }
  if (length <= p && p < kFieldColumns) {
    p_.screen.print_spaces(wrap16(p - length));
    p_.screen.print_text(s_.message, false);
    p_.screen.print_text(p_.screen.blanks(wrap16(kFieldColumns - p)), false);
  }
  if (p >= kFieldColumns) {
    // The blank count goes modulo the line width: at p = L + 40 nothing is printed and
    // the row keeps the previous frame's text (39 blanks and the leading blank).
    p_.screen.print_spaces(wrap16(p - length));
    p_.screen.print_text(p_.screen.left_part(s_.message, wrap16(length + kFieldColumns - p)),
                         false);
  }

  if (p == length + kFieldColumns) {
    s_.marquee_pos = 0;
  } else {
    s_.marquee_pos = wrap16(s_.marquee_pos + 1);
  }

  p_.screen.locate(kStatusRow, 1);
  p_.screen.print_text("", true);
}

}  // namespace lh
