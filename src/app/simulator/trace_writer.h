// The simulator's trace: one JSON object per line, "tick" and "event" first, written by
// hand so that the same run always gives the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/simulator/record_buffer.h"
#include "game/game.h"
#include "game/game_state.h"

namespace lh {

// The name of a cycle moment in the trace: start_up, run_start, title, flight, ...
std::string_view event_name(GameEvent event);

// A single-precision value with 9 significant digits (enough to read back the same
// single), shortest form: 0.0166999996, 43200, 1.00000002e-05.
void append_single(RecordBuffer& out, single value);

namespace trace_digits {

// "00", "01", ... "99": two digits at a time.
constexpr std::array<char, 200> make_digit_pairs() {
  std::array<char, 200> pairs{};
  for (std::size_t n = 0; n < 100; ++n) {
    pairs[2 * n] = static_cast<char>('0' + n / 10);
    pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}
inline constexpr std::array<char, 200> kDigitPairs = make_digit_pairs();  // see make_digit_pairs

inline char* write_pair(char* out, unsigned n) {
  std::memcpy(out, &kDigitPairs[2 * n], 2);
  return out + 2;
}

}  // namespace trace_digits

// A 16-bit integer in decimal, exactly as std::to_chars writes it (at most six
// characters, "-32768"), from a table of digit pairs: most of a frame record's numbers
// are star positions. Returns the end of what it wrote. Inline: a frame
// record writes about 150 of them.
inline char* write_int16(char* out, int16 value) {
  unsigned v = static_cast<unsigned>(value);
  if (value < 0) {
    *out++ = '-';
    v = 0u - v;  // the magnitude, 32768 included
  }
  if (v < 10) {
    *out++ = static_cast<char>('0' + v);
    return out;
  }
  if (v < 100) return trace_digits::write_pair(out, v);
  if (v < 1000) {
    *out++ = static_cast<char>('0' + v / 100);
    return trace_digits::write_pair(out, v % 100);
  }
  if (v >= 10000) {
    *out++ = static_cast<char>('0' + v / 10000);
    v %= 10000;
  }
  return trace_digits::write_pair(trace_digits::write_pair(out, v / 100), v % 100);
}

// A byte string as a JSON string, each byte b standing for the character U+00bb:
// printable ASCII as it is (with \" and \\), every other byte as \u00bb.
void append_json_bytes(RecordBuffer& out, std::string_view bytes);

// The records, each one line without its line end.
void append_event_record(RecordBuffer& out, std::uint64_t tick, GameEvent event);
void append_play_record(RecordBuffer& out, std::uint64_t tick, std::string_view music);
// Every GameState field under its own name, in the record's order; arrays from element 1.
void append_frame_record(RecordBuffer& out, std::uint64_t tick, const GameState& state, bool hit);
void append_exit_record(RecordBuffer& out, std::uint64_t tick, int status);
void append_stop_record(RecordBuffer& out, std::uint64_t tick);

// Writes the records to an open file (not owned), one per line. Each returns false
// when the file refused the record (errno tells why).
class TraceWriter {
 public:
  explicit TraceWriter(std::FILE* out) : out_(out) {}

  [[nodiscard]] bool event(std::uint64_t tick, GameEvent event);
  [[nodiscard]] bool play(std::uint64_t tick, std::string_view music);
  [[nodiscard]] bool frame(std::uint64_t tick, const GameState& state, bool hit);
  [[nodiscard]] bool exit(std::uint64_t tick, int status);
  [[nodiscard]] bool stop(std::uint64_t tick);

 private:
  bool write_line();

  std::FILE* out_;     // the trace file or standard output
  RecordBuffer line_;  // the record being built, reused so a frame allocates nothing
};

}  // namespace lh
