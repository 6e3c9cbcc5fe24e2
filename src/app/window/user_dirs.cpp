#include "app/window/user_dirs.h"

#include <cstdint>
#include <cstdlib>

#include "app/files/input_file.h"

namespace lh {
namespace {

constexpr std::uint64_t kMostUserDirsBytes = 64 * 1024;  // a dozen folders, with room to spare

// A variable's value if it is set to an absolute path (the conventions ignore others).
std::optional<std::string> absolute_path(const EnvironmentLookup& environment,
                                         std::string_view name) {
  auto value = environment(name);
  if (!value || value->empty() || value->front() != '/') return std::nullopt;
  return value;
}

std::optional<std::string> config_home(const EnvironmentLookup& environment) {
  if (auto home = absolute_path(environment, "XDG_CONFIG_HOME")) return home;
  if (auto home = absolute_path(environment, "HOME")) return *home + "/.config";
  return std::nullopt;
}

// The value of XDG_PICTURES_DIR="..." in a user-dirs.dirs line, $HOME expanded; none
// for any other line. The file is written by xdg-user-dirs-update: one quoted value,
// either absolute or starting with $HOME/.
std::optional<std::string> pictures_dir_of_line(std::string_view line, const std::string& home) {
  constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
  if (!line.starts_with(kKey)) return std::nullopt;
  line.remove_prefix(kKey.size());
  const auto close = line.find('"');
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view value = line.substr(0, close);
  constexpr std::string_view kHome = "$HOME";
  if (value.starts_with(kHome)) return home + std::string(value.substr(kHome.size()));
  if (value.starts_with('/')) return std::string(value);
  return std::nullopt;
}

}  // namespace

EnvironmentLookup process_environment() {
  return [](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

std::optional<std::string> default_config_path(const EnvironmentLookup& environment) {
  const auto home = config_home(environment);
  if (!home) return std::nullopt;
  return *home + "/lunar-hopper/config";
}

std::optional<std::string> pictures_folder(const EnvironmentLookup& environment) {
  const auto home = absolute_path(environment, "HOME");
  if (!home) return std::nullopt;
  if (const auto config = config_home(environment)) {
    try {
      // Only a regular file, and within reason: a pipe here would hold Print Screen.
      InputFile dirs(*config + "/user-dirs.dirs", kMostUserDirsBytes);
      std::string line;
      bool ended = false;
      while (dirs.next_line(line, ended)) {
        if (auto folder = pictures_dir_of_line(line, *home)) return folder;
      }
    } catch (const InputFileError&) {
      // No list of folders that can be read: the usual folder.
    }
  }
  return *home + "/Pictures";
}

}  // namespace lh
