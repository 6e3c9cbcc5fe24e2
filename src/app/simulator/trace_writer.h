// The simulator's trace: one JSON object per line, "tick" and "event" first, written by
// hand so that the same run always gives the same bytes.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/simulator/frame_record.h"
#include "app/simulator/record_buffer.h"
#include "game/game.h"
#include "game/game_state.h"

namespace lh {

// The name of a cycle moment in the trace: start_up, run_start, title, flight, ...
std::string_view event_name(GameEvent event);

// A single-precision value with 9 significant digits (enough to read back the same
// single), shortest form: 0.0166999996, 43200, 1.00000002e-05; null if not finite.
void append_single(RecordBuffer& out, single value);
// The same written at `out`, with kSingleRoom characters writable there; returns the end.
inline constexpr std::size_t kSingleRoom = 32;  // "-1.17549435e-38" and more to spare
char* write_single(char* out, single value);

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

namespace trace_digits {

// The text of each number 0..999 as it is written, in the first bytes of the value's
// memory (little or big end first alike) and its length in the last byte, so that a
// small number is one four-byte store.
constexpr std::array<std::uint32_t, 1000> make_small_numbers() {
  std::array<std::uint32_t, 1000> texts{};
  for (std::uint32_t n = 0; n < texts.size(); ++n) {
    std::array<char, 4> bytes{};
    const std::uint32_t length = n < 10 ? 1 : n < 100 ? 2 : 3;
    for (std::uint32_t i = length, v = n; i-- > 0; v /= 10) bytes[i] = static_cast<char>('0' + v % 10);
    bytes[3] = static_cast<char>(length);
    texts[n] = std::bit_cast<std::uint32_t>(bytes);
  }
  return texts;
}
inline constexpr std::array<std::uint32_t, 1000> kSmallNumbers = make_small_numbers();

// Writes the text of n (0..999); four bytes must be writable there.
inline char* write_small(char* out, unsigned n) {
  const std::uint32_t text = kSmallNumbers[n];
  std::memcpy(out, &text, sizeof text);
  std::array<char, 4> bytes{};
  std::memcpy(bytes.data(), &text, sizeof text);
  return out + bytes[3];
}

}  // namespace trace_digits

// Room a 16-bit integer needs at write_int16: "-32768", or a small number's four-byte
// store.
inline constexpr std::size_t kInt16Room = 6;

// A 16-bit integer in decimal, exactly as std::to_chars writes it (at most six
// characters, "-32768"), from tables of digits: most of a frame record's numbers
// are star positions below 1000. Returns the end of what it wrote. Inline: a frame
// record writes about 150 of them.
inline char* write_int16(char* out, int16 value) {
  unsigned v = static_cast<unsigned>(value);
  if (v < 1000) [[likely]] return trace_digits::write_small(out, v);
  if (value < 0) {
    *out++ = '-';
    v = 0u - v;  // the magnitude, 32768 included
    if (v < 1000) return trace_digits::write_small(out, v);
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
// The same written at `out`, with 6 characters a byte and 2 more writable there;
// returns the end.
char* write_json_bytes(char* out, std::string_view bytes);

// The records, each one line without its line end.
void append_event_record(RecordBuffer& out, std::uint64_t tick, GameEvent event);
void append_play_record(RecordBuffer& out, std::uint64_t tick, std::string_view music);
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
  FrameRecordMemo memo_;  // what the last frame record wrote of its slow fields
};

}  // namespace lh
