// The title screen every run begins with: the two-word logo, the credits, the start
// prompt, the best score and the checkpoint the run starts from, with the stars
// drifting over it until a key or an arrow key starts the flight.
#include <array>
#include <string_view>

#include "game/field.h"
#include "game/game.h"

namespace lh {

namespace {

// The logo in code page 437 box-drawing characters, read strictly in order: word 1
// (LUNAR) as 5 rows of 20 codes, then word 2 (HOPPER) as 5 rows of 24 codes. Every
// letter is three glyphs wide and followed by a blank column.
constexpr int kLogoRows = 5;
constexpr int kWord1Codes = 20;                               // per row
constexpr int kWord2Codes = 24;                               // per row
constexpr std::size_t kWord2Start = kLogoRows * kWord1Codes;  // read position of word 2
// clang-format off
constexpr std::array<int16, kWord2Start + kLogoRows * kWord2Codes> kLogoTable = {
    // LUNAR: 5 rows of 20, each in two halves
    210,  32,  32,  32, 210,  32, 210,  32, 201, 205,
        187,  32, 201, 205, 187,  32, 201, 205, 187,  32,
    186,  32,  32,  32, 186,  32, 186,  32, 186,  32,
        186,  32, 186,  32, 186,  32, 186,  32, 186,  32,
    186,  32,  32,  32, 186,  32, 186,  32, 186,  32,
        186,  32, 204, 205, 185,  32, 204, 203, 188,  32,
    186,  32,  32,  32, 186,  32, 186,  32, 186,  32,
        186,  32, 186,  32, 186,  32, 186, 200, 187,  32,
    200, 205, 181,  32, 200, 205, 188,  32, 208,  32,
        208,  32, 208,  32, 208,  32, 208,  32, 208,  32,
    // HOPPER: 5 rows of 24, each in two halves
    210,  32, 210,  32, 201, 205, 187,  32, 201, 205, 187,  32,
        201, 205, 187,  32, 201, 205, 181,  32, 201, 205, 187,  32,
    186,  32, 186,  32, 186,  32, 186,  32, 186,  32, 186,  32,
        186,  32, 186,  32, 186,  32,  32,  32, 186,  32, 186,  32,
    204, 205, 185,  32, 186,  32, 186,  32, 204, 205, 188,  32,
        204, 205, 188,  32, 204, 181,  32,  32, 204, 203, 188,  32,
    186,  32, 186,  32, 186,  32, 186,  32, 186,  32,  32,  32,
        186,  32,  32,  32, 186,  32,  32,  32, 186, 200, 187,  32,
    208,  32, 208,  32, 200, 205, 188,  32, 208,  32,  32,  32,
        208,  32,  32,  32, 200, 205, 181,  32, 208,  32, 208,  32,
};
// clang-format on

// Where each word's rows go: word 1 in rows 3..7 from column 3, word 2 in rows 13..17
// from column 16.
constexpr int16 kWord1FirstRow = 3;
constexpr int16 kWord1Column = 3;
constexpr int16 kWord2FirstRow = 13;
constexpr int16 kWord2Column = 16;

// The credits on rows 10 and 11 and the prompt on row 21, each ending its line.
constexpr std::string_view kFirstCredit = "BY  DORIAN P. VALECK";
constexpr std::string_view kSecondCredit = "MUSIC: MARTA QUILLON";
constexpr std::string_view kStartPrompt = "PRESS ANY KEY TO START";
// On the status row without a line end, so the title never scrolls.
constexpr std::string_view kHighScorePicture = " HIGH SCORE = #,###,### ";
constexpr std::string_view kGetReady = " GET READY!";  // first message of a run from the start

// The checkpoint line on row 22, by the checkpoint the run starts from.
struct CheckpointLine {
  int16 checkpoint;
  int16 column;
  std::string_view text;
};
constexpr std::array<CheckpointLine, 4> kCheckpointLines = {{
    {1000, 7, "(CHECKPOINT: MINE BARRIER)"},
    {2000, 6, "(CHECKPOINT: FRAGMENT FIELD)"},
    {3000, 7, "(CHECKPOINT: ASTEROID BELT)"},
    {4000, 10, "(CHECKPOINT: CANYON)"},
}};
constexpr int16 kCheckpointRow = 22;  // below the prompt

// The attract pass waits for the clock plus this; deadline_b is another step later.
constexpr single kAttractDeadlineSeconds = 0.0167F;

}  // namespace

Step Game::show_title() {
  notify(GameEvent::Title);
  // Loaded on every run start, played only on a run from the start.
  load_tune(Tune::Title);
  if (s_.checkpoint == 0) start_tune();

  // Both words in the text colour, which run_start left set; the blanks are printed too.
  std::size_t logo_position = 0;
  for (int16 r = 1; r <= kLogoRows; ++r) {
    p_.screen.locate(wrap16(r + kWord1FirstRow - 1), kWord1Column);
    for (int i = 0; i < kWord1Codes; ++i) {
      p_.screen.print_text(p_.screen.char_string(kLogoTable[logo_position++]), false);
    }
  }
  logo_position = kWord2Start;
  for (int16 r = 1; r <= kLogoRows; ++r) {
    p_.screen.locate(wrap16(r + kWord2FirstRow - 1), kWord2Column);
    for (int i = 0; i < kWord2Codes; ++i) {
      p_.screen.print_text(p_.screen.char_string(kLogoTable[logo_position++]), false);
    }
  }

  p_.screen.locate(10, 10);
  p_.screen.set_colour(s_.colour(kCreditsColour));
  p_.screen.print_text(kFirstCredit, true);
  p_.screen.locate(11, 10);
  p_.screen.set_colour(s_.colour(kCreditsColour));
  p_.screen.print_text(kSecondCredit, true);
  p_.screen.locate(21, 9);
  p_.screen.set_colour(s_.colour(kStartPromptColour));
  p_.screen.print_text(kStartPrompt, true);

  p_.screen.locate(kStatusRow, 8);
  p_.screen.set_colour(s_.colour(kTextColour));
  p_.screen.print_formatted(kHighScorePicture, {s_.high_score}, false);

  for (const CheckpointLine& line : kCheckpointLines) {
    if (s_.checkpoint == line.checkpoint) {
      p_.screen.locate(kCheckpointRow, line.column);
      p_.screen.set_colour(s_.colour(kCheckpointLineColour));
      p_.screen.print_text(line.text, true);
    }
  }

  // Every run's flicker starts from the first pair, whatever the last run reached.
  rewind_palette();

  // run_start has just set distance to the checkpoint: 0 means a run from the start.
  // From a checkpoint the stage announces itself in the first frame instead.
  if (s_.distance == 0) {
    s_.marquee_pos = 1;
    s_.message = kGetReady;
  } else {
    s_.marquee_pos = 0;
  }

  // A key pressed while the title was being drawn does not start the run.
  s_.pending_dx = 0;
  s_.pending_dy = 0;
  s_.star_cursor = 0;
  flush_keys();

  // Attract loop: the stars drift until a key arrives or an arrow key trap has moved.
  for (;;) {
    s_.deadline_a =
        to_single(static_cast<double>(p_.clock.clock_seconds()) + kAttractDeadlineSeconds);
    s_.deadline_b = to_single(static_cast<double>(s_.deadline_a) + kAttractDeadlineSeconds);
    s_.last_key = p_.traps.poll_key();
    erase_stars();
    s_.star_cursor = 0;
    move_stars_until(s_.deadline_a);
    if (!s_.last_key.empty() || s_.pending_dx != 0 || s_.pending_dy != 0) break;
  }

  // Hand-over: the flight starts in the middle of a pass, with these deadlines, on a
  // blank screen; queued notes of the tune play out, no further phrase is queued.
  p_.screen.clear();
  s_.star_cursor = 0;
  p_.traps.music_event_off();
  return Step::Flight;
}

void Game::flush_keys() {
  // Up to two keys per pass; the second one of each pass is kept in last_key.
  while (!p_.traps.poll_key().empty()) s_.last_key = p_.traps.poll_key();
}

}  // namespace lh
