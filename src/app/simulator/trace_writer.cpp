#include "app/simulator/trace_writer.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace lh {
namespace {

constexpr int kSingleDigits = 9;  // significant digits that identify every single
constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::size_t kWidestByte = 6;  // \u00bb

// Bytes a JSON string holds as they stand: printable ASCII but the quote and backslash.
constexpr std::array<bool, 256> make_plain_bytes() {
  std::array<bool, 256> plain{};
  for (std::size_t b = 0x20; b < 0x7f; ++b) plain[b] = b != '"' && b != '\\';
  return plain;
}
constexpr std::array<bool, 256> kPlainBytes = make_plain_bytes();  // see make_plain_bytes

// Whether any of eight bytes must be escaped: below 0x20, 0x7f or above, the quote or
// the backslash. Lets append_json_bytes copy a plain stretch eight bytes at a time.
bool any_escaped(std::uint64_t eight) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  const auto has_zero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  const std::uint64_t below_space = (eight - kOnes * 0x20) & ~eight & kHighs;
  return ((below_space | (eight & kHighs) | has_zero(eight ^ (kOnes * 0x7f)) |
           has_zero(eight ^ (kOnes * '"')) | has_zero(eight ^ (kOnes * '\\'))) != 0);
}

constexpr std::size_t kIntegerRoom = 24;  // the widest 64-bit integer with its sign

void append_integer(RecordBuffer& out, long long value) {
  char* const digits = out.room(kIntegerRoom);
  out.wrote(std::to_chars(digits, digits + kIntegerRoom, value).ptr);
}

// The opening of every record: {"tick":n,"event":"name"
void append_head(RecordBuffer& out, std::uint64_t tick, std::string_view event) {
  out.put_literal("{\"tick\":");
  char* const digits = out.room(kIntegerRoom);
  out.wrote(std::to_chars(digits, digits + kIntegerRoom, tick).ptr);
  out.put_literal(",\"event\":\"");
  out.put(event);
  out.put('"');
}

template <std::size_t N>
void append_key(RecordBuffer& out, const char (&key)[N]) {
  out.put_literal(",\"");
  out.put_literal(key);
  out.put_literal("\":");
}

}  // namespace

std::string_view event_name(GameEvent event) {
  switch (event) {
    case GameEvent::StartUp:
      return "start_up";
    case GameEvent::RunStart:
      return "run_start";
    case GameEvent::Title:
      return "title";
    case GameEvent::Flight:
      return "flight";
    case GameEvent::BlowUp:
      return "blow_up";
    case GameEvent::Escape:
      return "escape";
    case GameEvent::Box:
      return "box";
    case GameEvent::Quit:
      return "quit";
  }
  return "unknown";
}

namespace {

constexpr std::uint64_t kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                          100000, 1000000, 10000000, 100000000, 1000000000};

// The common case of append_single, a value of magnitude 1 to 10^9 (the scores, the
// clock's deadlines), without the general formatter: the single is m * 2^-s exactly,
// so its nine significant digits are m * 10^f >> s rounded half to even, as the general
// formatter rounds them. Returns nullptr for any other value, or when the rounding
// carries into a tenth digit.
char* write_single_fast(char* out, single value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const int biased_exponent = static_cast<int>(bits >> 23 & 0xff);
  if (biased_exponent < 127 || biased_exponent > 156) return nullptr;  // |v| < 1 or >= 2^30
  const std::uint64_t mantissa = (bits & 0x7fffff) | 0x800000;
  const int shift = 150 - biased_exponent;  // v = mantissa * 2^-shift
  if (bits >> 31) *out++ = '-';
  if (shift <= 0) {
    const std::uint64_t whole = mantissa << -shift;
    if (whole >= kPowersOfTen[9]) return nullptr;
    return std::to_chars(out, out + kIntegerRoom, whole).ptr;
  }
  const std::uint64_t whole = mantissa >> shift;
  // Its decimal digits (whole >= 1): about log10(2) per bit, corrected by one compare.
  const int estimate = static_cast<int>(std::bit_width(whole) * 1233u >> 12);
  const int whole_digits = estimate + (whole >= kPowersOfTen[estimate] ? 1 : 0);
  const int fraction_digits = kSingleDigits - whole_digits;
  const std::uint64_t scaled = mantissa * kPowersOfTen[fraction_digits];
  std::uint64_t digits = scaled >> shift;
  const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (digits & 1) != 0)) ++digits;
  if (digits >= kPowersOfTen[kSingleDigits]) return nullptr;
  // Exactly nine digits (whole has whole_digits of them), a pair at a time; the whole
  // part (below 2^23 here: at most seven digits) goes out as it is, the fraction after
  // a point without its trailing zeros. Eight bytes are moved at a time.
  char nine[16] = {};
  const auto d = static_cast<unsigned>(digits);
  nine[0] = static_cast<char>('0' + d / 100000000);
  trace_digits::write_pair(nine + 1, d / 1000000 % 100);
  trace_digits::write_pair(nine + 3, d / 10000 % 100);
  trace_digits::write_pair(nine + 5, d / 100 % 100);
  trace_digits::write_pair(nine + 7, d % 100);
  int length = kSingleDigits;
  while (length > whole_digits && nine[length - 1] == '0') --length;
  std::memcpy(out, nine, 8);
  if (length == whole_digits) return out + whole_digits;
  out[whole_digits] = '.';
  std::memcpy(out + whole_digits + 1, nine + whole_digits, 8);
  return out + length + 1;
}

}  // namespace

char* write_single(char* out, single value) {
  if (!std::isfinite(value)) {
    // JSON has no infinities; the game's values are always finite.
    constexpr std::string_view kNull = "null";
    std::memcpy(out, kNull.data(), kNull.size());
    return out + kNull.size();
  }
  if (char* const end = write_single_fast(out, value)) return end;
  return std::to_chars(out, out + kSingleRoom, value, std::chars_format::general, kSingleDigits)
      .ptr;
}

void append_single(RecordBuffer& out, single value) {
  out.wrote(write_single(out.room(kSingleRoom), value));
}

char* write_json_bytes(char* p, std::string_view bytes) {
  *p++ = '"';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A run of bytes that stand as they are is copied at once: most strings are one.
    std::size_t end = i;
    for (std::uint64_t eight; end + 8 <= bytes.size(); end += 8) {
      std::memcpy(&eight, bytes.data() + end, 8);
      if (any_escaped(eight)) break;
    }
    while (end < bytes.size() && kPlainBytes[static_cast<unsigned char>(bytes[end])]) ++end;
    std::memcpy(p, bytes.data() + i, end - i);
    p += end - i;
    i = end;
    if (i == bytes.size()) break;
    const char c = bytes[i];
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      *p++ = '\\';
      *p++ = c;
    } else {
      std::memcpy(p, "\\u00", 4);
      p[4] = kHexDigits[b >> 4];
      p[5] = kHexDigits[b & 0xf];
      p += kWidestByte;
    }
  }
  *p++ = '"';
  return p;
}

void append_json_bytes(RecordBuffer& out, std::string_view bytes) {
  out.wrote(write_json_bytes(out.room(bytes.size() * kWidestByte + 2), bytes));
}

void append_event_record(RecordBuffer& out, std::uint64_t tick, GameEvent event) {
  append_head(out, tick, event_name(event));
  out.put('}');
}

void append_play_record(RecordBuffer& out, std::uint64_t tick, std::string_view music) {
  append_head(out, tick, "play");
  append_key(out, "text");
  append_json_bytes(out, music);
  out.put('}');
}

void append_exit_record(RecordBuffer& out, std::uint64_t tick, int status) {
  append_head(out, tick, "exit");
  append_key(out, "status");
  append_integer(out, status);
  out.put('}');
}

void append_stop_record(RecordBuffer& out, std::uint64_t tick) {
  append_head(out, tick, "stop");
  out.put('}');
}

bool TraceWriter::event(std::uint64_t tick, GameEvent event) {
  append_event_record(line_, tick, event);
  return write_line();
}

bool TraceWriter::play(std::uint64_t tick, std::string_view music) {
  append_play_record(line_, tick, music);
  return write_line();
}

bool TraceWriter::frame(std::uint64_t tick, const GameState& state, bool hit) {
  append_frame_record(line_, tick, state, hit, memo_);
  return write_line();
}

bool TraceWriter::exit(std::uint64_t tick, int status) {
  append_exit_record(line_, tick, status);
  return write_line();
}

bool TraceWriter::stop(std::uint64_t tick) {
  append_stop_record(line_, tick);
  return write_line();
}

bool TraceWriter::write_line() {
  line_.put('\n');
  const std::string_view line = line_.text();
  const bool written = std::fwrite(line.data(), 1, line.size(), out_) == line.size();
  line_.clear();
  return written;
}

}  // namespace lh
