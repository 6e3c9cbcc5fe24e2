// The player's config file: the window game's settings under their config names, key
// remapping and the game controller's map, in TOML. Missing is fine; it is written
// only on request (--write-config), from the table of settings:
//
//   scaling = "sharp"
//   volume = 100
//   [keys]                         # a physical key = the PC key it stands for
//   W = "up"
//   [gamepad]                      # a controller's button = the PC key it stands for
//   x = "space"
#pragma once

#include <cstdint>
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

// The largest config file read: a few hundred settings' worth.
constexpr std::uint64_t kMostConfigFileBytes = 1024 * 1024;

// The same from a file; false (nothing changed) when there is no such file. Throws
// ConfigError for a file that exists but cannot be read or used, that is not a
// regular file (a pipe would never end) or is larger than kMostConfigFileBytes.
bool read_config_file(const std::string& path, GameSettings& settings);

// The config file holding the defaults, every setting commented out, each under its
// help.
std::string default_config_text();

}  // namespace lh
