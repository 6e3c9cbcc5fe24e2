// The simulator's command line, turned into the options of one simulation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "app/simulator/simulation.h"

namespace lh {

// What the command line asks for.
struct CommandLine {
  enum class Action {
    Run,    // simulate with `options`
    Help,   // print `message` (the usage text) on standard output
    Error,  // print `message` (one line) on standard error; exit status 2
  };
  Action action = Action::Run;
  SimOptions options;
  std::string message;
  std::string warning;  // one line for standard error before a run, or ""
};

// Parses argv (argv[0] is the program name). Never throws for bad input.
CommandLine parse_command_line(int argc, const char* const* argv);

// HH:MM:SS[.cc] -> the time-of-day tick of the time, computed exactly (clock_ticks_in).
// Throws std::invalid_argument naming the fault.
std::uint32_t parse_start_time(std::string_view text);

// TICK:FILE with FILE ending .png or .txt. Throws std::invalid_argument.
std::pair<std::uint64_t, std::string> parse_screen_request(std::string_view text);

}  // namespace lh
