// The two tunes that loop while the ship is not flying, and the refill handler that
// hands the background player their next phrase whenever its queue runs low.
#include <array>
#include <string>
#include <string_view>

#include "game/game.h"

namespace lh {

namespace {

using TunePhrases = std::array<std::string_view, kTuneEntries>;

// Queued in front of every phrase: background play, so the game is never held up.
constexpr std::string_view kBackgroundPrefix = "MB ";

// The title tune of a run from the start. Entry 1 sets articulation, tempo and octave
// again, so each loop restores them after any effect; entry 7 repeats entry 5. The
// empty entry after the last phrase is where the refill wraps.
constexpr TunePhrases kTitleTune = {
    "MN T178 O3 D4 A4 > D4 < A4",
    "D4 G4 A8 G4 A8",
    "D4 A4 > D4 < A4.",
    "P8 G4 A8 G4 F#8",
    "< B4 > B4 > C#4 D4 E8",
    "D8 C#8 D8 C#8 < B8",
    "< B4 > B4 > C#4 D4 E8",
    "D8 C#8 D8 C#8 < A8",
    "",
    "",
};

// The end tune under the closing box of every run; entry 5 ends with a blank.
constexpr TunePhrases kEndTune = {
    "MN T70 O2 B8 > D8 F#8 < B8",
    "> D8 F#8 < B8 > D8 G8",
    "< B8 > D8 G8 < B8 > D8",
    "G8 < B8 > D8 F#8 < A8",
    "> D8 F#8 < A8 > D8 F#8 ",
    "< A8 > C#8 E8 < A8 > C#8",
    "E8 < A8 > C#8",
    "",
    "",
    "",
};

// Without an empty entry after the last phrase the refill would run past the table.
constexpr bool ends_with_empty_entry(const TunePhrases& phrases) {
  for (const std::string_view phrase : phrases) {
    if (phrase.empty()) return true;
  }
  return false;
}
static_assert(ends_with_empty_entry(kTitleTune) && ends_with_empty_entry(kEndTune));

std::string background(std::string_view phrase) {
  std::string music{kBackgroundPrefix};
  music += phrase;
  return music;
}

}  // namespace

void Game::load_tune(Tune which) {
  const TunePhrases& phrases = which == Tune::Title ? kTitleTune : kEndTune;
  for (int i = 1; i <= kTuneEntries; ++i) {
    s_.tune(i) = std::string{phrases[static_cast<std::size_t>(i - 1)]};
  }
}

void Game::start_tune() {
  // tune_index is set before the event goes on, so the handler never sees a stale one.
  s_.tune_index = 1;
  p_.traps.music_event_on();
  p_.music.play(background(s_.tune(1)));
}

void Game::refill_music() {
  s_.tune_index = wrap16(s_.tune_index + 1);
  if (s_.tune(s_.tune_index).empty()) s_.tune_index = 1;
  p_.music.play(background(s_.tune(s_.tune_index)));
}

}  // namespace lh
