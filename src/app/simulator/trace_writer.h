// The simulator's trace: one JSON object per line, "tick" and "event" first, written by
// hand so that the same run always gives the same bytes.
#pragma once

#include <cstdint>
#include <cstdio>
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

// A 16-bit integer in decimal, exactly as std::to_chars writes it (at most six
// characters, "-32768"), from a table of digit pairs: most of a frame record's numbers
// are star positions. Returns the end of what it wrote.
char* write_int16(char* out, int16 value);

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
