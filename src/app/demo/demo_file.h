// Demo files: a session of the game as text, enough to replay it exactly. The game
// seeds every random draw from the clock at start-up and moves its clock only where it
// idles, so a session is fixed by its start tick, whether the display refused the
// 16-colour mode, and every input at its tick and its place within the tick.
//
//   lunar-hopper-demo 1          the file format version
//   game 1.0                     the game version that recorded it
//   start 786521                 time-of-day tick at tick 0
//   sixteen-colour shown         or "refused"
//   key 41.0 57 0 32             TICK.ARRIVAL SCAN SHIFT CHARACTER (-1: none)
//   pause 230.0
//   quit 240.2 escape            or "close", "signal"
//   end 240                      the last tick of the session
//
// The moments are TICK.ARRIVAL of the model of time (docs/architecture.md). Events are
// in the order they happened; every line ends with a line feed.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_moment.h"

namespace lh {

constexpr int kDemoFormatVersion = 1;

// The version of the game that writes and reads demos: a demo replays only on the
// game that recorded it.
std::string_view game_version();

struct Demo {
  std::string game_version{lh::game_version()};
  std::uint32_t start_tick = 0;         // time-of-day tick at tick 0
  bool sixteen_colour_refused = false;  // the display fell back to 4 colours
  std::vector<TimedInput> events;       // in the order they happened
  std::uint64_t end_tick = 0;           // the session's last tick
  // 0 for a whole demo; else the file stopped after this line, with no end line (the
  // program was killed or crashed): end_tick is then the last event's tick.
  int cut_short_after_line = 0;
};

// The largest demo file either program reads: days of play at a key each tick.
constexpr std::uint64_t kMostDemoFileBytes = 256ull * 1024 * 1024;

// A file that is not a demo of this format and this game: the message is one line.
class DemoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The lines of a demo, for writing one as the session goes: the header, one line per
// event, then the end.
std::string demo_header_lines(const Demo& demo);  // ignores events and end_tick
std::string demo_event_line(const TimedInput& event);
std::string demo_end_line(std::uint64_t end_tick);
// A whole demo.
std::string write_demo(const Demo& demo);

// Reads a whole demo strictly: another format version, another game version, a line
// cut in the middle or any malformed line throws DemoError. A demo that stops after a
// whole line without its end line is a session cut short and reads up to there.
Demo read_demo(std::string_view text);
// The same for a file; a file that cannot be read, is not a regular file or is larger
// than kMostDemoFileBytes throws DemoError too. Memory goes to the events only, line
// by line, never to the file's text.
Demo read_demo_file(const std::string& path);

// The one line to show before replaying a demo that was cut short; "" for a whole one.
std::string cut_short_warning(const Demo& demo);

}  // namespace lh
