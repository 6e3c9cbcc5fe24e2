#include "app/window/config_file.h"

#include <toml++/toml.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/window/setting_values.h"

namespace lh {
namespace {

// A fault of one setting: FILE:LINE: SETTING: fault.
[[noreturn]] void fault(const std::string& path, const toml::source_region& where,
                        std::string_view setting, std::string_view what) {
  std::string message = path + ":" + std::to_string(where.begin.line) + ": ";
  if (!setting.empty()) message += std::string(setting) + ": ";
  throw ConfigError(message + std::string(what));
}

// Reads one setting's value with `read`, which may throw std::invalid_argument.
template <typename Read>
void with_value(const std::string& path, const toml::key& key, Read read) {
  try {
    read();
  } catch (const std::invalid_argument& error) {
    fault(path, key.source(), key.str(), error.what());
  }
}

bool boolean(const toml::node& node) {
  if (const auto value = node.value_exact<bool>()) return *value;
  throw std::invalid_argument("wants true or false");
}

std::string text(const toml::node& node) {
  if (const auto value = node.value_exact<std::string>()) return *value;
  throw std::invalid_argument("wants a quoted text");
}

// A [keys] or [gamepad] table: every entry a name and a PC key.
template <typename Bind>
void read_key_table(const std::string& path, const toml::key& section, const toml::node& node,
                    Bind bind) {
  const toml::table* table = node.as_table();
  if (table == nullptr) fault(path, section.source(), section.str(), "must be a [section]");
  for (const auto& entry : *table) {
    const toml::key& key = entry.first;  // named: a lambda cannot capture a binding
    const toml::node& value = entry.second;
    with_value(path, key, [&] { bind(key.str(), parse_pc_key(text(value))); });
  }
}

void read_setting(const std::string& path, const toml::key& key, const toml::node& node,
                  GameSettings& settings) {
  const std::string_view name = key.str();
  if (name == "keys") {
    read_key_table(path, key, node, [&](std::string_view physical, std::optional<KeyPress> pc) {
      settings.keys.remap(parse_physical_key(physical), pc);
    });
    return;
  }
  if (name == "gamepad") {
    read_key_table(path, key, node, [&](std::string_view control, std::optional<KeyPress> pc) {
      settings.gamepad.bind(parse_gamepad_control(control), pc);
    });
    return;
  }
  with_value(path, key, [&] {
    if (name == "fullscreen") {
      settings.window.fullscreen = boolean(node);
    } else if (name == "window") {
      settings.window.size = parse_window_size(text(node));
    } else if (name == "scaling") {
      settings.window.scaling = parse_scaling(text(node));
    } else if (name == "renderer") {
      settings.window.renderer = parse_renderer(text(node));
    } else if (name == "volume") {
      const auto volume = node.value_exact<std::int64_t>();
      if (!volume) throw std::invalid_argument("wants a whole number 0 to 100");
      settings.volume = check_volume(*volume);
    } else if (name == "mute") {
      settings.mute = boolean(node);
    } else if (name == "pause-on-focus-loss") {
      settings.pause_on_focus_loss = boolean(node);
    } else {
      throw std::invalid_argument("not a setting of the game");
    }
  });
}

}  // namespace

void read_config_text(std::string_view text_of_file, const std::string& path,
                      GameSettings& settings) {
  toml::table table;
  try {
    table = toml::parse(text_of_file, path);
  } catch (const toml::parse_error& error) {
    fault(path, error.source(), "", error.description());
  }
  GameSettings read = settings;  // all or nothing
  for (const auto& [key, node] : table) read_setting(path, key, node, read);
  settings = read;
}

bool read_config_file(const std::string& path, GameSettings& settings) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (errno == ENOENT) return false;
    throw ConfigError(path + ": " + std::strerror(errno));
  }
  std::ostringstream contents;
  contents << file.rdbuf();
  if (file.bad()) throw ConfigError(path + ": cannot be read");
  read_config_text(contents.str(), path, settings);
  return true;
}

std::string default_config_text() {
  std::string text =
      "# Lunar Hopper's settings. Remove a \"#\" to change a setting; options on the\n"
      "# command line override what this file says.\n"
      "\n"
      "# Start in full screen (Alt+Enter or F11 switch at any time).\n"
      "#fullscreen = false\n"
      "# The window's size at start, at least 320x240; left out, four fifths of the desktop.\n"
      "#window = \"1280x960\"\n"
      "# sharp: enlarged by whole numbers, then smoothly; smooth: smoothly all the way;\n"
      "# pixel-perfect: whole numbers across and down, hard edges, black bars.\n"
      "#scaling = \"sharp\"\n"
      "# auto: SDL's GL renderer on a graphics card, the software one where GL itself\n"
      "# would run in software; or always software, or always gl.\n"
      "#renderer = \"auto\"\n"
      "# The speaker's volume, 0 to 100, and whether it is silent.\n"
      "#volume = 100\n"
      "#mute = false\n"
      "# Pause when the window is minimised or loses the focus.\n"
      "#pause-on-focus-loss = true\n"
      "\n"
      "# Physical keys (by SDL's key names) that stand for other PC keys: up down left\n"
      "# right (the keypad's arrows), cup cdown cleft cright (the cursor block), esc enter\n"
      "# space, a printable character, or none. For instance W, A, S, D as the arrows:\n"
      "[keys]\n"
      "#W = \"up\"\n"
      "#A = \"left\"\n"
      "#S = \"down\"\n"
      "#D = \"right\"\n"
      "\n"
      "# A game controller's buttons (SDL's names: a b x y back guide start dpup dpdown\n"
      "# dpleft dpright leftshoulder rightshoulder leftstick rightstick) and the left\n"
      "# stick's directions (stickup stickdown stickleft stickright), as PC keys.\n"
      "[gamepad]\n";
  for (const auto& [control, key] : GamepadMap::standard_names()) {
    text += "#" + std::string(control) + " = \"" + std::string(key) + "\"\n";
  }
  return text;
}

}  // namespace lh
