// Where the game's files go on the player's desktop, after the XDG base directory and
// user directory conventions.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lh {

// Reads an environment variable; none when unset (tests give their own).
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process's own environment.
EnvironmentLookup process_environment();

// $XDG_CONFIG_HOME/lunar-hopper/config, or ~/.config/lunar-hopper/config; none without
// either variable.
std::optional<std::string> default_config_path(const EnvironmentLookup& environment);

// The user's pictures folder: XDG_PICTURES_DIR from $XDG_CONFIG_HOME/user-dirs.dirs
// (or ~/.config/user-dirs.dirs), else ~/Pictures; none without HOME.
std::optional<std::string> pictures_folder(const EnvironmentLookup& environment);

}  // namespace lh
