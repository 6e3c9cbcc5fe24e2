/*
 * Turns the TOML text of a config file into GameSettings, and writes a commented file of the
 * defaults. read_config_file loads the text for read_config_text, which parses it and sends each
 * top-level entry to read_setting: the two tables go to the key and gamepad maps, other names
 * through the table of settings to apply_setting. The value readers throw std::invalid_argument
 * with the bare fault, and with_value adds file, line and name to make it a ConfigError. All
 * changes go to a copy, which replaces the caller's settings once every entry has passed.
 */
#include "app/window/config_file.h"

#include <SDL_keyboard.h>
#include <toml++/toml.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/files/input_file.h"
#include "platform/pc_key_names.h"
#include "platform/text_values.h"

namespace lh {
namespace {

constexpr std::size_t kHelpColumns = 78;  // the written file's comments wrap here

// A fault of one setting: FILE:LINE: SETTING: fault.
[[noreturn]] void fault(const std::string& path, std::uint32_t line, std::string_view setting,
                        std::string_view what) {
  std::string message = path + ":" + std::to_string(line) + ": ";
  if (!setting.empty()) message += std::string(setting) + ": ";
  throw ConfigError(message + std::string(what));
}

// Reads one setting's value with `read`, which may throw std::invalid_argument.
template <typename Read>
void with_value(const std::string& path, const toml::key& key, Read read) {
  try {
    read();
  } catch (const std::invalid_argument& error) {
    fault(path, key.source().begin.line, key.str(), error.what());
  }
}

std::string text(const toml::node& node) {
  // value_exact converts nothing, so a number or a boolean is refused here rather than turned into
  // text.
  if (const auto value = node.value_exact<std::string>()) return *value;
  throw std::invalid_argument("wants a quoted text");
}

// A setting's value as the command line would give it, once its TOML type is right.
std::string value_text(const Setting& setting, const toml::node& node) {
  switch (setting.kind) {
    case SettingKind::flag:
      if (const auto value = node.value_exact<bool>()) return *value ? "true" : "false";
      throw std::invalid_argument("wants true or false");
    case SettingKind::number:
      // A float such as 100.0 is no exact integer and is refused like a negative number. No upper
      // limit is tested at this point.
      if (const auto value = node.value_exact<std::int64_t>(); value && *value >= 0) {
        return std::to_string(*value);
      }
      throw std::invalid_argument("wants a whole number " + std::string(setting.value_name));
    case SettingKind::text:
      break;
  }
  return text(node);
}

// A PC key by its name (as the simulator's key lists spell it), or "none" for nothing.
std::optional<KeyPress> pc_key(std::string_view name) {
  // An empty result is a valid binding to nothing. An unknown name throws instead, so the two
  // cannot be confused.
  if (name == "none") return std::nullopt;
  if (const auto key = key_of_name(name)) return key;
  throw std::invalid_argument(quoted(name) +
                              " is not a PC key: up down left right (keypad), cup cdown cleft "
                              "cright (cursor block), esc enter space, a printable character "
                              "or none");
}

// A [keys] or [gamepad] table: every entry a name and a PC key.
template <typename Bind>
void read_key_table(const std::string& path, const toml::key& section, const toml::node& node,
                    Bind bind) {
  const toml::table* table = node.as_table();
  if (table == nullptr)
    fault(path, section.source().begin.line, section.str(), "must be a [section]");
  for (const auto& entry : *table) {
    const toml::key& key = entry.first;  // named: a lambda cannot capture a binding
    const toml::node& value = entry.second;
    // The value is turned into a PC key before bind runs and looks at the name, so an entry wrong
    // in both is reported for its value.
    with_value(path, key, [&] { bind(key.str(), pc_key(text(value))); });
  }
}

void read_setting(const std::string& path, const toml::key& key, const toml::node& node,
                  GameSettings& settings) {
  const std::string_view name = key.str();
  if (name == "keys") {
    read_key_table(path, key, node, [&](std::string_view physical, std::optional<KeyPress> pc) {
      // SDL wants a null-terminated string, which a string_view does not promise; the temporary
      // copy lives until the call has returned.
      const SDL_Scancode code = SDL_GetScancodeFromName(std::string(physical).c_str());
      if (code == SDL_SCANCODE_UNKNOWN)
        throw std::invalid_argument(quoted(physical) + " is not a key");
      settings.keys.remap(code, pc);
    });
    return;
  }
  if (name == "gamepad") {
    read_key_table(path, key, node, [&](std::string_view control, std::optional<KeyPress> pc) {
      const auto button = gamepad_control_of_name(control);
      if (!button) {
        throw std::invalid_argument(quoted(control) +
                                    " is not a controller button or stick direction");
      }
      settings.gamepad.bind(*button, pc);
    });
    return;
  }
  with_value(path, key, [&] {
    const Setting* setting = setting_of_key(name);
    if (setting == nullptr) throw std::invalid_argument("not a setting of the game");
    // The value goes on as text so that the file and the command line share apply_setting: volume
    // = 100 arrives as "100".
    apply_setting(*setting, value_text(*setting, node), settings);
  });
}

// The name a line of the file sets, if it reads NAME = ...: a value the TOML reader
// could not take (an unquoted text, say) is then named in the message.
std::string_view key_on_line(std::string_view text_of_file, std::uint32_t line) {
  for (std::uint32_t at = 1; at < line && !text_of_file.empty(); ++at) {
    const auto end = text_of_file.find('\n');
    text_of_file =
        end == std::string_view::npos ? std::string_view{} : text_of_file.substr(end + 1);
  }
  const auto start = text_of_file.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  const auto end = text_of_file.find_first_of(" \t=", start);
  if (end == std::string_view::npos) return {};
  const auto equals = text_of_file.find_first_not_of(" \t", end);
  if (equals == std::string_view::npos || text_of_file[equals] != '=') return {};
  const std::string_view key = text_of_file.substr(start, end - start);
  // The view still runs to the end of the file, so the search for a blank or "=" may have crossed
  // a line end. The newline is then part of the candidate and fails this test, as a dot or a quote
  // does.
  for (const char c : key) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '-' && c != '_') return {};
  }
  return key;
}

// The help as the file's comment: a sentence, wrapped.
std::string comment(std::string_view help) {
  std::string sentence(help);
  sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
  sentence += '.';
  std::string lines;
  std::string line = "#";
  std::istringstream words(sentence);
  for (std::string word; words >> word;) {
    // The 1 is the blank before the word: a line of 70 characters takes a word of 7, reaching 78,
    // while a word of 8 starts the next line. A word too long for a whole line is not split.
    if (line.size() + 1 + word.size() > kHelpColumns) {
      lines += line + "\n";
      line = "#";
    }
    line += " " + word;
  }
  return lines + line + "\n";
}

}  // namespace

void read_config_text(std::string_view text_of_file, const std::string& path,
                      GameSettings& settings) {
  toml::table table;
  try {
    table = toml::parse(text_of_file, path);
  } catch (const toml::parse_error& error) {
    const std::uint32_t line = error.source().begin.line;
    // For scaling = sharp the parser can only describe a syntax fault. With the name from that
    // line and its kind from the table of settings, the message can ask for quotes instead.
    const std::string_view key = key_on_line(text_of_file, line);
    const Setting* setting = setting_of_key(key);
    if (setting != nullptr && setting->kind == SettingKind::text) {
      fault(path, line, key, "wants a quoted text");
    }
    fault(path, line, key, error.description());
  }
  GameSettings read = settings;  // all or nothing
  // toml++ keeps a table sorted by key, so of several bad entries the one reported is the first by
  // name, not by line.
  for (const auto& [key, node] : table) read_setting(path, key, node, read);
  settings = read;
}

bool read_config_file(const std::string& path, GameSettings& settings) {
  std::string contents;
  try {
    contents = read_input_file(path, kMostConfigFileBytes);
  } catch (const InputFileError& error) {
    // A missing file is an ordinary case left to the caller. Other failures, such as a refused
    // permission, must not pass for it, or the player's settings would be dropped without a word.
    if (error.error_number() == ENOENT) return false;
    throw ConfigError(path + ": " + error.what());
  }
  read_config_text(contents, path, settings);
  return true;
}

std::string default_config_text() {
  std::string text =
      "# Lunar Hopper's settings. Remove a \"#\" to change a setting; options on the\n"
      "# command line override what this file says.\n";
  for (const Setting& setting : game_settings()) {
    if (setting.key.empty()) continue;
    const std::string value = setting.kind == SettingKind::text
                                  ? "\"" + std::string(setting.default_value) + "\""
                                  : std::string(setting.default_value);
    text += "\n" + comment(setting_help(setting)) + "#" + std::string(setting.key) + " = " + value +
            "\n";
  }
  // The sections have to follow the plain settings, since in TOML a NAME = value below [keys]
  // belongs to that table. Their headers are not commented out, so removing the "#" of one entry
  // is enough; left empty, they change nothing.
  text +=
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
