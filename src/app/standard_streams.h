// What both programs do before anything else: make the standard streams safe to write
// messages to, and write those messages as single lines that cannot steer a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lh {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file,
// socket or X connection opened later takes a standard stream's number and receives
// the program's messages; and ignores SIGPIPE, so that a message written to a closed
// pipe fails instead of ending the program. Call it first thing in main.
void secure_standard_streams();

// The most of a message shown: a line of a terminal or a log, not megabytes.
constexpr std::size_t kMostMessageBytes = 1000;

// `text` as one printable line: line ends, escape and every other control byte shown as
// \n, \r, \t or \xHH, and so is any byte that is not part of well-formed UTF-8 or that
// encodes a C1 control; other UTF-8 characters are kept as they are. A text longer than
// kMostMessageBytes is cut there, saying how much was left out.
std::string printable_line(std::string_view text);

// Writes `message` (made printable) and a line end on standard error in one write; a
// failed write is ignored, since there is nowhere left to report it.
void report_line(std::string_view message);

}  // namespace lh
