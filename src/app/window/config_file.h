// The player's config file: the command line's settings, key remapping and the game
// controller's map, in TOML. Missing is fine; it is written only on request.
//
//   fullscreen = false
//   window = "1280x960"
//   scaling = "sharp"              # sharp, smooth, pixel-perfect
//   renderer = "auto"              # auto, software, gl
//   volume = 100                   # 0 to 100
//   mute = false
//   pause-on-focus-loss = true
//   [keys]                         # a physical key = the PC key it stands for
//   W = "up"
//   [gamepad]                      # a controller's button = the PC key it stands for
//   x = "space"
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "app/window/game_settings.h"

namespace lh {

// A config file the game cannot use. The message is one line: FILE:LINE: SETTING: fault.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the settings the text holds into `settings`, over what is there. `path` names
// the file in messages. Throws ConfigError.
void read_config_text(std::string_view text, const std::string& path, GameSettings& settings);

// The same from a file; false (nothing changed) when there is no such file. Throws
// ConfigError for a file that exists but cannot be read or used.
bool read_config_file(const std::string& path, GameSettings& settings);

// The config file holding the defaults, every setting commented out, with a line on
// what each does.
std::string default_config_text();

}  // namespace lh
