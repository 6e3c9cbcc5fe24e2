#include "platform/music_parser.h"

#include <algorithm>

namespace lh {
namespace {

constexpr int kMaxNumberDigits = 5;  // a numeric argument has up to five digits
constexpr int kMaxLength = 64;       // 1 whole .. 64 sixty-fourth notes
constexpr int kMaxOctave = 6;        // octaves 0..6
constexpr int kMinTempo = 32;        // quarter notes per minute
constexpr int kMaxNoteNumber = 84;   // N1..N84: seven octaves of twelve notes
constexpr int kSemitonesPerOctave = 12;
constexpr int kBaseUnitsPerWholeMinute = 96000;  // 400 units/s * 60 s * 4 quarters
constexpr int kMaxEntryTicks = 65535;            // an entry's 16-bit tick count
constexpr int kMinToneHz = 37;                   // the lowest tone the voice can sound

// Octave 6 in hertz, C to B: equal temperament with A = 7040 Hz (440 Hz * 16).
constexpr std::array<int, kSemitonesPerOctave> kOctaveSixHz = {4186, 4435, 4699, 4978, 5274, 5588,
                                                               5920, 6272, 6645, 7040, 7459, 7902};

// Semitone from C of each note letter A..G.
constexpr std::array<int, 7> kLetterSemitone = {9, 11, 0, 2, 4, 5, 7};

char to_upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// A note of `units` base units in the current articulation: the sounding (counted)
// entry and the silent gap after it, which is left out when it would be empty.
ParsedCommand note_entries(std::uint16_t divisor, int units, Articulation articulation) {
  ParsedCommand command;
  command.result = CommandResult::done;
  int tone_units = units;
  int gap_units = 0;
  switch (articulation) {
    case Articulation::normal:
      tone_units = std::max(1, units * 7 / 8);
      gap_units = units / 8;
      break;
    case Articulation::staccato:
      tone_units = std::max(1, units * 3 / 4);
      gap_units = units / 4;
      break;
    case Articulation::legato:
      break;
  }
  command.entries[0] = NoteEntry{true, entry_ticks(tone_units), divisor};
  command.entry_count = 1;
  if (gap_units > 0) {
    command.entries[1] = NoteEntry{false, entry_ticks(gap_units), kSilenceDivisor};
    command.entry_count = 2;
  }
  return command;
}

// A rest or pause: one counted silent entry lasting the whole duration.
ParsedCommand silent_entry(int units) {
  ParsedCommand command;
  command.result = CommandResult::done;
  command.entries[0] = NoteEntry{true, entry_ticks(units), kSilenceDivisor};
  command.entry_count = 1;
  return command;
}

ParsedCommand malformed() {
  ParsedCommand command;
  command.result = CommandResult::malformed;
  return command;
}

// A command that changes settings only, or nothing at all (P0).
ParsedCommand no_entries() {
  ParsedCommand command;
  command.result = CommandResult::done;
  return command;
}

}  // namespace

int duration_base_units(int tempo, int length, int dots) {
  // The tempo has no upper bound: a tempo so fast that a note lasts under one base
  // unit gives 0 units, never a division by zero (tempo >= 32, length >= 1).
  int step = kBaseUnitsPerWholeMinute / (tempo * length);
  int total = step;
  for (int dot = 0; dot < dots && step > 0; ++dot) {
    step /= 2;
    total += step;
  }
  return total;
}

std::uint16_t entry_ticks(int units) {
  return static_cast<std::uint16_t>(std::min(kMaxEntryTicks, units + units / 2));
}

std::uint16_t note_divisor(int octave, int semitone) {
  const int shift = kMaxOctave - octave;
  int hz = kOctaveSixHz[static_cast<std::size_t>(semitone)];
  if (shift > 0) {
    // Halves round up: the last bit shifted out is added back.
    hz = (hz >> shift) + ((hz >> (shift - 1)) & 1);
  }
  if (hz < kMinToneHz) {
    return 0;
  }
  return static_cast<std::uint16_t>(kVoiceDivisorBaseHz / static_cast<std::uint64_t>(hz));
}

bool MusicStringReader::at_end() {
  while (position_ < music_.size() && is_blank(music_[position_])) {
    ++position_;
  }
  return position_ >= music_.size();
}

char MusicStringReader::peek() {
  return at_end() ? '\0' : to_upper(music_[position_]);
}

int MusicStringReader::read_number() {
  int value = 0;
  int digits = 0;
  while (digits < kMaxNumberDigits && !at_end() && is_digit(music_[position_])) {
    value = value * 10 + (music_[position_] - '0');
    ++digits;
    skip();
  }
  return digits == 0 ? -1 : value;
}

int MusicStringReader::read_dots() {
  int dots = 0;
  while (!at_end() && music_[position_] == '.') {
    ++dots;
    skip();
  }
  return dots;
}

ParsedCommand MusicStringReader::next(MusicSettings& settings) {
  if (at_end()) {
    return ParsedCommand{};
  }
  const char command = peek();
  skip();
  switch (command) {
    case 'A':
    case 'B':
    case 'C':
    case 'D':
    case 'E':
    case 'F':
    case 'G':
      return read_letter_note(command, settings);
    case 'N':
      return read_numbered_note(settings);
    case 'P':
      return read_pause(settings);
    case 'L':
      return read_length(settings);
    case 'O':
      return read_octave(settings);
    case 'T':
      return read_tempo(settings);
    case '>':
      settings.octave = std::min(kMaxOctave, settings.octave + 1);
      return no_entries();
    case '<':
      settings.octave = std::max(0, settings.octave - 1);
      return no_entries();
    case 'M':
      return read_mode(settings);
    default:
      return malformed();
  }
}

ParsedCommand MusicStringReader::read_letter_note(char letter, const MusicSettings& settings) {
  int semitone = kLetterSemitone[static_cast<std::size_t>(letter - 'A')];
  const char accidental = at_end() ? '\0' : music_[position_];
  if (accidental == '#' || accidental == '+' || accidental == '-') {
    skip();
    // Only the sharps and flats that name a semitone between two letters of the
    // same octave exist: no C flat, B sharp, E sharp or F flat.
    const bool sharp = accidental != '-';
    if ((sharp && (letter == 'B' || letter == 'E')) ||
        (!sharp && (letter == 'C' || letter == 'F'))) {
      return malformed();
    }
    semitone += sharp ? 1 : -1;
  }
  const int length = read_number();
  if (length > kMaxLength) {
    return malformed();
  }
  const int dots = read_dots();
  const std::uint16_t divisor = note_divisor(settings.octave, semitone);
  if (divisor == 0) {
    return malformed();
  }
  const int units =
      duration_base_units(settings.tempo, length > 0 ? length : settings.length, dots);
  return note_entries(divisor, units, settings.articulation);
}

ParsedCommand MusicStringReader::read_numbered_note(const MusicSettings& settings) {
  const int number = read_number();
  if (number < 0 || number > kMaxNoteNumber) {
    return malformed();
  }
  const int dots = read_dots();
  const int units = duration_base_units(settings.tempo, settings.length, dots);
  if (number == 0) {
    return silent_entry(units);
  }
  const std::uint16_t divisor =
      note_divisor((number - 1) / kSemitonesPerOctave, (number - 1) % kSemitonesPerOctave);
  if (divisor == 0) {
    return malformed();
  }
  return note_entries(divisor, units, settings.articulation);
}

ParsedCommand MusicStringReader::read_pause(const MusicSettings& settings) {
  const int length = read_number();
  if (length < 0 || length > kMaxLength) {
    return malformed();
  }
  // Dots after P0 are read with it; the whole pause does nothing.
  const int dots = read_dots();
  if (length == 0) {
    return no_entries();
  }
  return silent_entry(duration_base_units(settings.tempo, length, dots));
}

ParsedCommand MusicStringReader::read_length(MusicSettings& settings) {
  const int length = read_number();
  if (length < 1 || length > kMaxLength) {
    return malformed();
  }
  settings.length = length;
  return no_entries();
}

ParsedCommand MusicStringReader::read_octave(MusicSettings& settings) {
  const int octave = read_number();
  if (octave < 0 || octave > kMaxOctave) {
    return malformed();
  }
  settings.octave = octave;
  return no_entries();
}

ParsedCommand MusicStringReader::read_tempo(MusicSettings& settings) {
  // No upper bound: a tempo above 255 is taken as given (up to 99999).
  const int tempo = read_number();
  if (tempo < kMinTempo) {
    return malformed();
  }
  settings.tempo = tempo;
  return no_entries();
}

ParsedCommand MusicStringReader::read_mode(MusicSettings& settings) {
  if (at_end()) {
    return malformed();
  }
  const char mode = peek();
  skip();
  switch (mode) {
    case 'N':
      settings.articulation = Articulation::normal;
      break;
    case 'L':
      settings.articulation = Articulation::legato;
      break;
    case 'S':
      settings.articulation = Articulation::staccato;
      break;
    case 'F':
      settings.foreground = true;
      break;
    case 'B':
      settings.foreground = false;
      break;
    default:
      return malformed();
  }
  return no_entries();
}

}  // namespace lh
