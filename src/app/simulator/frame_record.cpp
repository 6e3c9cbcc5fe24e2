#include "app/simulator/frame_record.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <string_view>

#include "app/simulator/trace_writer.h"

namespace lh {
namespace {

// ,"name": as one run of characters, made once for each key.
template <std::size_t N>
struct Key {
  static constexpr std::size_t kSize = N + 3;  // the name's N - 1 characters and ,"":
  char text[kSize]{};
  constexpr Key(const char (&name)[N]) {  // NOLINT: a key is written as its name
    text[0] = ',';
    text[1] = '"';
    for (std::size_t i = 0; i + 1 < N; ++i) text[2 + i] = name[i];
    text[N + 1] = '"';
    text[N + 2] = ':';
  }
};

template <Key K>
char* put_key(char* p) {
  std::memcpy(p, K.text, K.kSize);
  return p + K.kSize;
}

// ",0" to ",999": each number below 1000 after its comma, in the first bytes of the
// value's memory and its length in the last, so that an array element is one
// eight-byte store.
constexpr std::array<std::uint64_t, 1000> make_listed_numbers() {
  std::array<std::uint64_t, 1000> texts{};
  for (std::uint32_t n = 0; n < texts.size(); ++n) {
    std::array<char, 8> bytes{};
    const std::uint32_t digits = n < 10 ? 1 : n < 100 ? 2 : 3;
    bytes[0] = ',';
    for (std::uint32_t i = digits, v = n; i > 0; --i, v /= 10) bytes[i] = static_cast<char>('0' + v % 10);
    bytes[7] = static_cast<char>(digits + 1);
    texts[n] = std::bit_cast<std::uint64_t>(bytes);
  }
  return texts;
}
constexpr std::array<std::uint64_t, 1000> kListedNumbers = make_listed_numbers();

// [a,b,...]: every element written after a comma, the first comma then made the bracket.
// Room: seven characters an element and two more.
template <int N>
char* write_int16_array(char* p, const OneBased<int16, N>& values) {
  char* const open = p;
  for (const int16 value : values.element) {
    const auto v = static_cast<std::uint16_t>(value);
    if (v < kListedNumbers.size()) [[likely]] {
      const std::uint64_t text = kListedNumbers[v];
      std::memcpy(p, &text, sizeof text);
      p += std::bit_cast<std::array<char, 8>>(text)[7];
    } else {
      *p++ = ',';
      p = write_int16(p, value);
    }
  }
  *open = '[';
  *p++ = ']';
  return p;
}

template <int N>
char* write_string_array(char* p, const OneBased<std::string, N>& values) {
  *p++ = '[';
  for (int i = 1; i <= N; ++i) {
    if (i > 1) *p++ = ',';
    p = write_json_bytes(p, values(i));
  }
  *p++ = ']';
  return p;
}

template <Key K>
char* put_int16(char* p, int16 value) {
  return write_int16(put_key<K>(p), value);
}

template <Key K>
char* put_single(char* p, single value) {
  return write_single(put_key<K>(p), value);
}

// A slow field: the text remembered for its value when it has not changed, otherwise
// the field written by `write` (and remembered, where there is a memo).
template <typename Value, typename Write>
char* put_remembered(char* p, FrameRecordMemo::Remembered<Value>* memo, const Value& value,
                     Write write) {
  if (memo == nullptr) return write(p);
  if (memo->known && memo->value == value) {
    std::memcpy(p, memo->text.data(), memo->text.size());
    return p + memo->text.size();
  }
  char* const end = write(p);
  memo->value = value;
  memo->text.assign(p, end);
  memo->known = true;
  return end;
}

// Where a field of the memo is, or null without one.
template <typename Member>
auto* remembered(FrameRecordMemo* memo, Member FrameRecordMemo::*field) {
  return memo != nullptr ? &(memo->*field) : nullptr;
}

// Room for a whole record but its strings: the head with the widest tick, forty keys
// of at most 24 characters, every number at its widest with its comma, and the
// strings' quotes, commas and brackets.
constexpr std::size_t kKeyRoom = 24;  // ,"asteroid_rows_left": is 22
constexpr std::size_t kFields = 40;
constexpr std::size_t kArrayNumbers = 4 * kStarCount + kColourEntries;
constexpr std::size_t kScalarInt16s = 26;
constexpr std::size_t kSingles = 5;
constexpr std::size_t kStrings = 3 + kTuneEntries;
constexpr std::size_t kFixedRoom = 64 + kFields * kKeyRoom + kArrayNumbers * (kInt16Room + 1) +
                                   kScalarInt16s * kInt16Room + kSingles * kSingleRoom +
                                   kStrings * 3 + 16;
constexpr std::size_t kWidestByte = 6;  // \u00bb

// Room for the record of `s`: the fixed part and each string byte at its widest.
std::size_t record_room(const GameState& s) {
  std::size_t string_bytes = s.message.size() + s.last_key.size() + s.frame_key.size();
  for (int i = 1; i <= kTuneEntries; ++i) string_bytes += s.tune(i).size();
  return kFixedRoom + string_bytes * kWidestByte;
}

void append_record(RecordBuffer& out, std::uint64_t tick, const GameState& s, bool hit,
                   FrameRecordMemo* memo) {
  using Memo = FrameRecordMemo;
  char* p = out.room(record_room(s));
  constexpr std::string_view kHead = "{\"tick\":";
  std::memcpy(p, kHead.data(), kHead.size());
  p = std::to_chars(p + kHead.size(), p + kHead.size() + 20, tick).ptr;
  constexpr std::string_view kEvent = ",\"event\":\"frame\"";
  std::memcpy(p, kEvent.data(), kEvent.size());
  p += kEvent.size();

  p = put_remembered(p, remembered(memo, &Memo::high_score),
                     std::bit_cast<std::uint32_t>(s.high_score),
                     [&](char* q) { return put_single<"high_score">(q, s.high_score); });
  p = put_int16<"checkpoint">(p, s.checkpoint);
  p = put_remembered(p, remembered(memo, &Memo::star_x), s.star_x, [&](char* q) {
    return write_int16_array(put_key<"star_x">(q), s.star_x);
  });
  p = write_int16_array(put_key<"star_y">(p), s.star_y);  // every star moves every frame
  p = put_remembered(p, remembered(memo, &Memo::star_speed), s.star_speed, [&](char* q) {
    return write_int16_array(put_key<"star_speed">(q), s.star_speed);
  });
  p = put_remembered(p, remembered(memo, &Memo::star_under), s.star_under, [&](char* q) {
    return write_int16_array(put_key<"star_under">(q), s.star_under);
  });
  p = put_int16<"ship_col">(p, s.ship_col);
  p = put_int16<"ship_row">(p, s.ship_row);
  p = put_int16<"prev_col">(p, s.prev_col);
  p = put_int16<"prev_row">(p, s.prev_row);
  p = put_remembered(p, remembered(memo, &Memo::score), std::bit_cast<std::uint32_t>(s.score),
                     [&](char* q) { return put_single<"score">(q, s.score); });
  p = put_int16<"distance">(p, s.distance);
  p = put_int16<"missile_col">(p, s.missile_col);
  p = put_int16<"missile_row">(p, s.missile_row);
  p = put_int16<"missile_dx">(p, s.missile_dx);
  p = put_int16<"missile_period">(p, s.missile_period);
  p = put_int16<"fragment_col">(p, s.fragment_col);
  p = put_int16<"fragment_row">(p, s.fragment_row);
  p = put_int16<"fragment_dx">(p, s.fragment_dx);
  p = put_int16<"fragment_period">(p, s.fragment_period);
  p = put_int16<"asteroid_col">(p, s.asteroid_col);
  p = put_int16<"asteroid_rows_left">(p, s.asteroid_rows_left);
  p = put_int16<"asteroid_width">(p, s.asteroid_width);
  p = put_int16<"marquee_pos">(p, s.marquee_pos);
  p = put_remembered(p, remembered(memo, &Memo::message), s.message, [&](char* q) {
    return write_json_bytes(put_key<"message">(q), s.message);
  });
  p = put_remembered(p, remembered(memo, &Memo::colour_table), s.colour_table, [&](char* q) {
    return write_int16_array(put_key<"colour_table">(q), s.colour_table);
  });
  p = put_int16<"pending_dx">(p, s.pending_dx);
  p = put_int16<"pending_dy">(p, s.pending_dy);
  p = put_int16<"star_cursor">(p, s.star_cursor);
  p = put_single<"deadline_a">(p, s.deadline_a);
  p = put_single<"deadline_b">(p, s.deadline_b);
  p = put_remembered(p, remembered(memo, &Memo::last_key), s.last_key, [&](char* q) {
    return write_json_bytes(put_key<"last_key">(q), s.last_key);
  });
  p = put_remembered(p, remembered(memo, &Memo::frame_key), s.frame_key, [&](char* q) {
    return write_json_bytes(put_key<"frame_key">(q), s.frame_key);
  });
  p = put_remembered(p, remembered(memo, &Memo::tune), s.tune, [&](char* q) {
    return write_string_array(put_key<"tune">(q), s.tune);
  });
  p = put_int16<"tune_index">(p, s.tune_index);
  p = put_int16<"palette_cursor">(p, s.palette_cursor);
  p = put_int16<"cycle_colour">(p, s.cycle_colour);
  const std::string_view end = hit ? ",\"hit\":true}" : ",\"hit\":false}";
  std::memcpy(p, end.data(), end.size());
  out.wrote(p + end.size());
}

}  // namespace

void append_frame_record(RecordBuffer& out, std::uint64_t tick, const GameState& state, bool hit,
                         FrameRecordMemo& memo) {
  append_record(out, tick, state, hit, &memo);
}

void append_frame_record(RecordBuffer& out, std::uint64_t tick, const GameState& state, bool hit) {
  append_record(out, tick, state, hit, nullptr);
}

}  // namespace lh
