// The music string language: reads one command at a time, applies the settings a
// command makes at once and turns every note, rest or pause into its timed tone and
// silence entries. Knows nothing of the queue or the playback clock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/music_player.h"

namespace lh {

enum class Articulation : std::uint8_t { normal, legato, staccato };  // MN, ML, MS

// The settings a string makes; they stay in force for the next string.
struct MusicSettings {
  int tempo = 120;  // quarter notes per minute: 32 and up, faster than 255 taken as given
  int octave = 4;   // 0..6
  int length = 4;   // default note length, 1..64 (4: quarter)
  Articulation articulation = Articulation::normal;
  bool foreground = true;  // MF: play waits until the music has (nearly) ended
};

enum class CommandResult : std::uint8_t {
  done,       // a command was read; its entries (if any) are in the command
  end,        // nothing but blanks remained
  malformed,  // error 5: nothing of this command took effect
};

// One command's share of the queue: a tone and its articulation gap at most.
struct ParsedCommand {
  CommandResult result = CommandResult::end;
  std::array<NoteEntry, 2> entries{};
  std::size_t entry_count = 0;
};

class MusicStringReader {
 public:
  explicit MusicStringReader(std::string_view music) : music_(music) {}

  // Reads the next command. Settings commands change `settings` at once; a
  // malformed command changes nothing.
  ParsedCommand next(MusicSettings& settings);

 private:
  // The next character that is not a blank or a tab, in upper case (call only when
  // at_end is false).
  char peek();
  void skip() { ++position_; }
  bool at_end();
  // Up to five decimal digits, blanks between them ignored; -1 when there is none.
  int read_number();
  // Any number of dots after a length.
  int read_dots();

  // One function per command, called once its letter has been read. Each returns the
  // command's entries, or malformed with the settings left as they were.
  // A..G: a note named by its letter, an optional sharp or flat, length and dots.
  ParsedCommand read_letter_note(char letter, const MusicSettings& settings);
  // N0..N84: a note by its number (N0 a rest) in the default length, and dots.
  ParsedCommand read_numbered_note(const MusicSettings& settings);
  // P1..P64 and dots: a pause; P0 does nothing.
  ParsedCommand read_pause(const MusicSettings& settings);
  // L1..L64: the default length.
  ParsedCommand read_length(MusicSettings& settings);
  // O0..O6: the octave.
  ParsedCommand read_octave(MusicSettings& settings);
  // T32 and up: the tempo.
  ParsedCommand read_tempo(MusicSettings& settings);
  // MN, ML, MS: the articulation; MF, MB: foreground or background.
  ParsedCommand read_mode(MusicSettings& settings);

  std::string_view music_;
  std::size_t position_ = 0;  // the next unread character
};

// Duration in base units of 1/400 s of length `length` at tempo `tempo` with `dots`.
int duration_base_units(int tempo, int length, int dots);
// Playback ticks of an entry lasting `units` base units (about 1.5 ticks per unit).
std::uint16_t entry_ticks(int units);
// Timer divisor of semitone 0..11 (from C) of octave 0..6; 0 for a frequency too low.
std::uint16_t note_divisor(int octave, int semitone);

}  // namespace lh
