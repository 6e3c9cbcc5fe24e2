// The window game's start: its command line, over the player's config file.
#pragma once

#include <string>

#include "app/window/game_settings.h"
#include "app/window/user_dirs.h"

namespace lh {

// What main does next.
struct GameStart {
  bool play = true;    // start the game with `settings`; else end with `status`
  int status = 0;      // 2 for a bad option or config file
  std::string output;  // for standard output: the help, the version, a written file
  std::string error;   // one line for standard error
  GameSettings settings;
  bool list_best_runs = false;  // --best: list the best runs kept, and end
};

// Parses argv (argv[0] is the program name), reads the config file (--config or the
// default place) and puts the options over it; or answers --help, --version and
// --write-config, or asks for the best runs' list (--best). Never throws for bad input.
GameStart prepare_game(int argc, const char* const* argv, const EnvironmentLookup& environment);

}  // namespace lh
