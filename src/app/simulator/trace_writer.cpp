#include "app/simulator/trace_writer.h"

#include <charconv>
#include <cmath>

namespace lh {
namespace {

constexpr int kSingleDigits = 9;  // significant digits that identify every single
constexpr std::string_view kHexDigits = "0123456789abcdef";

void append_integer(std::string& out, long long value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// The opening of every record: {"tick":n,"event":"name"
void append_head(std::string& out, std::uint64_t tick, std::string_view event) {
  out += "{\"tick\":";
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, tick);
  out.append(digits, result.ptr);
  out += ",\"event\":\"";
  out += event;
  out += '"';
}

void append_key(std::string& out, std::string_view key) {
  out += ",\"";
  out += key;
  out += "\":";
}

void append_field(std::string& out, std::string_view key, int16 value) {
  append_key(out, key);
  append_integer(out, value);
}

void append_field(std::string& out, std::string_view key, single value) {
  append_key(out, key);
  append_single(out, value);
}

void append_field(std::string& out, std::string_view key, const std::string& value) {
  append_key(out, key);
  append_json_bytes(out, value);
}

template <int N>
void append_field(std::string& out, std::string_view key, const OneBased<int16, N>& values) {
  append_key(out, key);
  out += '[';
  for (int i = 1; i <= N; ++i) {
    if (i > 1) out += ',';
    append_integer(out, values(i));
  }
  out += ']';
}

template <int N>
void append_field(std::string& out, std::string_view key, const OneBased<std::string, N>& values) {
  append_key(out, key);
  out += '[';
  for (int i = 1; i <= N; ++i) {
    if (i > 1) out += ',';
    append_json_bytes(out, values(i));
  }
  out += ']';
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

void append_single(std::string& out, single value) {
  if (!std::isfinite(value)) {
    out += "null";  // JSON has no infinities; the game's values are always finite
    return;
  }
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value,
                                    std::chars_format::general, kSingleDigits);
  out.append(digits, result.ptr);
}

void append_json_bytes(std::string& out, std::string_view bytes) {
  out += '"';
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b >= 0x20 && b < 0x7f) {
      out += c;
    } else {
      out += "\\u00";
      out += kHexDigits[b >> 4];
      out += kHexDigits[b & 0xf];
    }
  }
  out += '"';
}

void append_event_record(std::string& out, std::uint64_t tick, GameEvent event) {
  append_head(out, tick, event_name(event));
  out += '}';
}

void append_play_record(std::string& out, std::uint64_t tick, std::string_view music) {
  append_head(out, tick, "play");
  append_key(out, "text");
  append_json_bytes(out, music);
  out += '}';
}

void append_frame_record(std::string& out, std::uint64_t tick, const GameState& s, bool hit) {
  append_head(out, tick, "frame");
  append_field(out, "high_score", s.high_score);
  append_field(out, "checkpoint", s.checkpoint);
  append_field(out, "star_x", s.star_x);
  append_field(out, "star_y", s.star_y);
  append_field(out, "star_speed", s.star_speed);
  append_field(out, "star_under", s.star_under);
  append_field(out, "ship_col", s.ship_col);
  append_field(out, "ship_row", s.ship_row);
  append_field(out, "prev_col", s.prev_col);
  append_field(out, "prev_row", s.prev_row);
  append_field(out, "score", s.score);
  append_field(out, "distance", s.distance);
  append_field(out, "missile_col", s.missile_col);
  append_field(out, "missile_row", s.missile_row);
  append_field(out, "missile_dx", s.missile_dx);
  append_field(out, "missile_period", s.missile_period);
  append_field(out, "fragment_col", s.fragment_col);
  append_field(out, "fragment_row", s.fragment_row);
  append_field(out, "fragment_dx", s.fragment_dx);
  append_field(out, "fragment_period", s.fragment_period);
  append_field(out, "asteroid_col", s.asteroid_col);
  append_field(out, "asteroid_rows_left", s.asteroid_rows_left);
  append_field(out, "asteroid_width", s.asteroid_width);
  append_field(out, "marquee_pos", s.marquee_pos);
  append_field(out, "message", s.message);
  append_field(out, "colour_table", s.colour_table);
  append_field(out, "pending_dx", s.pending_dx);
  append_field(out, "pending_dy", s.pending_dy);
  append_field(out, "star_cursor", s.star_cursor);
  append_field(out, "deadline_a", s.deadline_a);
  append_field(out, "deadline_b", s.deadline_b);
  append_field(out, "last_key", s.last_key);
  append_field(out, "frame_key", s.frame_key);
  append_field(out, "tune", s.tune);
  append_field(out, "tune_index", s.tune_index);
  append_field(out, "palette_cursor", s.palette_cursor);
  append_field(out, "cycle_colour", s.cycle_colour);
  append_key(out, "hit");
  out += hit ? "true" : "false";
  out += '}';
}

void append_exit_record(std::string& out, std::uint64_t tick, int status) {
  append_head(out, tick, "exit");
  append_key(out, "status");
  append_integer(out, status);
  out += '}';
}

void append_stop_record(std::string& out, std::uint64_t tick) {
  append_head(out, tick, "stop");
  out += '}';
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
  append_frame_record(line_, tick, state, hit);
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
  line_ += '\n';
  const bool written = std::fwrite(line_.data(), 1, line_.size(), out_) == line_.size();
  line_.clear();
  return written;
}

}  // namespace lh
