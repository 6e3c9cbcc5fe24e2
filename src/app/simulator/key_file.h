// A file of key presses for the simulator, for scripts too long for one argument: the
// --keys syntax, one or more comma-separated presses on each line, with # comments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/simulator/key_list.h"

namespace lh {

// The presses of one line of a key file, in the order given. Blanks around a press are
// ignored (the space bar is `space` here), and so is an empty press at the line's end;
// a # at the line's start or after a blank or a comma begins a comment that runs to the
// line's end (a # right after the colon is the key). Throws std::invalid_argument.
std::vector<TimedInput> parse_key_file_line(std::string_view line);

// The largest key file read, standard input too: a press each tick for days.
constexpr std::uint64_t kMostKeyFileBytes = 256ull * 1024 * 1024;

// Every press of the file, in the order given; "-" is standard input. Throws
// std::invalid_argument naming the line of a bad press, or why the file cannot be read
// (a pipe or a device other than standard input, or more than kMostKeyFileBytes).
std::vector<TimedInput> read_key_file(const std::string& path);

}  // namespace lh
