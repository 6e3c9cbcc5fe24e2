#include "app/demo/demo_file.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

#include "app/files/input_file.h"
#include "platform/clock_random.h"
#include "platform/text_values.h"

#ifndef LH_GAME_VERSION
#error "LH_GAME_VERSION names the game's version; the build defines it"
#endif

namespace lh {

namespace {

constexpr std::string_view kMagic = "lunar-hopper-demo";

constexpr std::array<std::pair<QuitCause, std::string_view>, 3> kQuitNames{{
    {QuitCause::escape, "escape"},
    {QuitCause::close, "close"},
    {QuitCause::signal, "signal"},
}};

std::string_view quit_name(QuitCause kind) {
  for (const auto& [named, name] : kQuitNames) {
    if (named == kind) return name;
  }
  return "escape";
}

std::string moment_text(const InputMoment& at) {
  return std::to_string(at.tick) + "." + std::to_string(at.arrival);
}

// Overload set for std::visit over an event's variant.
template <class... Ts>
struct Visitor : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Visitor(Ts...) -> Visitor<Ts...>;

// A piece of a line in quotes, for a message; bytes outside printable ASCII as \xNN,
// so that the message stays one readable line whatever the file holds.
std::string quoted_escaped(std::string_view text) {
  std::string escaped;
  for (const char c : text.substr(0, kMostQuotedBytes)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) {
      escaped += c;
    } else {
      constexpr std::string_view kHex = "0123456789abcdef";
      escaped += "\\x";
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 15];
    }
  }
  std::string out = "\"" + escaped + "\"";
  if (text.size() > kMostQuotedBytes) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

// The lines of a file, each without its line feed, and the reading position.
class LineReader {
 public:
  // `source` puts the next line in its first argument and says whether the line had
  // its line feed; it returns false at the end of the file.
  using Source = std::function<bool(std::string&, bool&)>;
  explicit LineReader(Source source) : source_(std::move(source)) {}

  int number() const { return number_; }

  // Whether the file ends here, after whole lines.
  bool at_end() {
    look_ahead();
    return !has_line_;
  }

  // The next line; throws when the file ends before one or in the middle of one.
  std::string_view next(std::string_view expected) {
    look_ahead();
    if (!has_line_ || !line_ended_) fail_truncated(expected);
    has_line_ = false;
    looked_ = false;
    ++number_;
    return line_;
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw DemoError("line " + std::to_string(number_) + ": " + what);
  }

 private:
  void look_ahead() {
    if (looked_) return;
    has_line_ = source_(line_, line_ended_);
    looked_ = true;
  }

  [[noreturn]] void fail_truncated(std::string_view expected) const {
    if (has_line_) {
      throw DemoError("truncated in the middle of line " + std::to_string(number_ + 1));
    }
    throw DemoError("truncated after line " + std::to_string(number_) + ": " +
                    std::string(expected) + " is missing");
  }

  Source source_;           // where the lines come from
  std::string line_;        // the line looked at, not yet taken
  bool has_line_ = false;   // there is one
  bool line_ended_ = true;  //   and it had its line feed
  bool looked_ = false;     // line_ is the next line
  int number_ = 0;          // lines read so far
};

// A line split at single blanks.
std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> fields;
  while (true) {
    const auto blank = line.find(' ');
    fields.push_back(line.substr(0, blank));
    if (blank == std::string_view::npos) return fields;
    line.remove_prefix(blank + 1);
  }
}

// Plain decimal digits without leading zeros, at most `most`: one way to write each
// number, so that a demo reads back only from the very text it was written as.
std::optional<std::uint64_t> number_of(std::string_view text, std::uint64_t most) {
  if (text.size() > 1 && text.front() == '0') return std::nullopt;
  return decimal_value(text, most);
}

std::uint64_t field_number(const LineReader& lines, std::string_view text, std::string_view what,
                           std::uint64_t most) {
  const auto value = number_of(text, most);
  if (!value) {
    lines.fail(std::string(what) + " " + quoted_escaped(text) + " is not a number from 0 to " +
               std::to_string(most));
  }
  return *value;
}

InputMoment moment_of(const LineReader& lines, std::string_view text) {
  const auto dot = text.find('.');
  if (dot == std::string_view::npos)
    lines.fail("moment " + quoted_escaped(text) + " is not TICK.ARRIVAL");
  return {.tick = field_number(lines, text.substr(0, dot), "tick", UINT64_MAX),
          .arrival = static_cast<std::uint32_t>(
              field_number(lines, text.substr(dot + 1), "arrival", UINT32_MAX))};
}

KeyPress key_of(const LineReader& lines, const std::vector<std::string_view>& fields) {
  KeyPress key;
  key.scan = static_cast<std::uint8_t>(field_number(lines, fields[2], "scan code", 255));
  key.shift = static_cast<std::uint8_t>(field_number(lines, fields[3], "shift state", 255));
  key.character =
      fields[4] == "-1" ? -1 : static_cast<int>(field_number(lines, fields[4], "character", 255));
  return key;
}

QuitCause quit_of(const LineReader& lines, std::string_view name) {
  for (const auto& [kind, known] : kQuitNames) {
    if (known == name) return kind;
  }
  lines.fail("quit kind " + quoted_escaped(name) + " is not escape, close or signal");
}

// One event line; throws for anything else.
TimedInput event_of(const LineReader& lines, std::string_view line) {
  const std::vector<std::string_view> fields = fields_of(line);
  const std::string_view kind = fields.front();
  const std::size_t wanted = kind == "key" ? 5 : kind == "quit" ? 3 : kind == "pause" ? 2 : 0;
  if (wanted == 0) lines.fail("unknown line " + quoted_escaped(line));
  if (fields.size() != wanted) {
    lines.fail(quoted_escaped(kind) + " takes " + std::to_string(wanted - 1) +
               " fields: " + quoted_escaped(line));
  }
  TimedInput event{.at = moment_of(lines, fields[1]), .what = PauseInput{}};
  if (kind == "key") event.what = key_of(lines, fields);
  if (kind == "quit") event.what = quit_of(lines, fields[2]);
  return event;
}

// The value of a header line "NAME VALUE".
std::string_view header_value(LineReader& lines, std::string_view name) {
  const std::string_view line = lines.next("the " + std::string(name) + " line");
  if (line.size() <= name.size() || line.substr(0, name.size()) != name ||
      line[name.size()] != ' ') {
    lines.fail("expected " + quoted_escaped(std::string(name) + " ...") + ", found " +
               quoted_escaped(line));
  }
  return line.substr(name.size() + 1);
}

}  // namespace

std::string_view game_version() {
  return LH_GAME_VERSION;
}

std::string demo_header_lines(const Demo& demo) {
  return std::string(kMagic) + " " + std::to_string(kDemoFormatVersion) + "\n" + "game " +
         demo.game_version + "\n" + "start " + std::to_string(demo.start_tick) + "\n" +
         "sixteen-colour " + (demo.sixteen_colour_refused ? "refused" : "shown") + "\n";
}

std::string demo_event_line(const TimedInput& event) {
  const std::string at = moment_text(event.at);
  return std::visit(Visitor{
                        [&](const KeyPress& key) {
                          return "key " + at + " " + std::to_string(key.scan) + " " +
                                 std::to_string(key.shift) + " " + std::to_string(key.character) +
                                 "\n";
                        },
                        [&](QuitCause quit) {
                          return "quit " + at + " " + std::string(quit_name(quit)) + "\n";
                        },
                        [&](PauseInput) { return "pause " + at + "\n"; },
                    },
                    event.what);
}

std::string demo_end_line(std::uint64_t end_tick) {
  return "end " + std::to_string(end_tick) + "\n";
}

std::string write_demo(const Demo& demo) {
  std::string text = demo_header_lines(demo);
  for (const TimedInput& event : demo.events) text += demo_event_line(event);
  return text + demo_end_line(demo.end_tick);
}

namespace {

Demo read_demo_lines(LineReader& lines, std::size_t events_expected = 0) {
  Demo demo;
  demo.events.reserve(events_expected);
  // The format version first: a later format may change everything after it.
  const std::string_view first = lines.next("the first line");
  if (first.substr(0, kMagic.size() + 1) != std::string(kMagic) + " ") {
    throw DemoError("not a demo file");
  }
  const std::string_view version = first.substr(kMagic.size() + 1);
  if (version != std::to_string(kDemoFormatVersion)) {
    throw DemoError("demo file format version " + quoted_escaped(version) +
                    "; this game reads version " + std::to_string(kDemoFormatVersion));
  }
  demo.game_version = std::string(header_value(lines, "game"));
  if (demo.game_version != game_version()) {
    throw DemoError("recorded by game version " + quoted_escaped(demo.game_version) +
                    "; this is version " + quoted_escaped(game_version()));
  }
  demo.start_tick = static_cast<std::uint32_t>(
      field_number(lines, header_value(lines, "start"), "start tick", kTicksPerDay - 1));
  const std::string_view mode = header_value(lines, "sixteen-colour");
  if (mode != "shown" && mode != "refused") {
    lines.fail("sixteen-colour " + quoted_escaped(mode) + " is not shown or refused");
  }
  demo.sixteen_colour_refused = mode == "refused";

  InputMoment last;
  while (true) {
    // A session the program never ended (killed, crashed, the display lost) stops
    // after its last whole line: it is kept up to there.
    if (lines.at_end()) {
      demo.cut_short_after_line = lines.number();
      demo.end_tick = last.tick;
      return demo;
    }
    const std::string_view line = lines.next("the end line");
    if (line.substr(0, 4) == "end ") {
      demo.end_tick = field_number(lines, line.substr(4), "end tick", UINT64_MAX);
      if (demo.end_tick < last.tick) lines.fail("the end comes before the last event");
      break;
    }
    TimedInput event = event_of(lines, line);
    // A pause is no arrival: the game may be paused before its clock has ever moved.
    const bool arrives = !std::holds_alternative<PauseInput>(event.what);
    if (arrives && event.at.tick == 0 && event.at.arrival == 0) {
      lines.fail("nothing arrives with the clock at tick 0: it never moves into it");
    }
    if (event.at.tick < last.tick ||
        (event.at.tick == last.tick && event.at.arrival < last.arrival)) {
      lines.fail("moment " + moment_text(event.at) + " comes before " + moment_text(last));
    }
    last = event.at;
    demo.events.push_back(event);
  }
  if (!lines.at_end()) {
    throw DemoError("line " + std::to_string(lines.number() + 1) + ": text after the end line");
  }
  return demo;
}

}  // namespace

Demo read_demo(std::string_view text) {
  LineReader lines([&text](std::string& line, bool& ended) {
    if (text.empty()) return false;
    const auto feed = text.find('\n');
    ended = feed != std::string_view::npos;
    line.assign(text.substr(0, feed));
    text.remove_prefix(ended ? feed + 1 : text.size());
    return true;
  });
  return read_demo_lines(lines);
}

Demo read_demo_file(const std::string& path) {
  try {
    // The lines counted first, so that the events take their room once: grown as they
    // come, they would cost up to three times as much at a time.
    constexpr std::size_t kHeaderLines = 4;
    const std::size_t lines_in_file = count_lines(path, kMostDemoFileBytes);
    InputFile file(path, kMostDemoFileBytes);
    LineReader lines(
        [&file](std::string& line, bool& ended) { return file.next_line(line, ended); });
    return read_demo_lines(lines, lines_in_file > kHeaderLines ? lines_in_file - kHeaderLines : 0);
  } catch (const InputFileError& error) {
    throw DemoError("cannot read " + path + ": " + error.what());
  }
}

std::string cut_short_warning(const Demo& demo) {
  if (demo.cut_short_after_line == 0) return {};
  return "warning: the session stopped without its end line; it replays up to line " +
         std::to_string(demo.cut_short_after_line) + ", its last";
}

}  // namespace lh
