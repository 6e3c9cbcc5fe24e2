// What the player chose for the window game, and the one table of its settings: each
// setting's option, config name, kind of value, default and help are written once in
// game_settings.cpp, and the command line, the config file, --write-config, --help and
// the manual page's test are all made from that table.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "backends/window/sdl_gamepad.h"
#include "backends/window/sdl_keyboard.h"
#include "backends/window/sdl_scaling.h"
#include "backends/window/sdl_video.h"

namespace lh {

constexpr int kLoudestVolume = 100;  // percent: the square wave at its full height

struct GameSettings {
  WindowSetup window;           // renderer, full screen, size at start, scaling
  int volume = kLoudestVolume;  // percent, 0 .. 100
  bool mute = false;
  bool pause_on_focus_loss = true;
  std::string record_file;  // where to record the session; empty: nowhere
  std::string replay_file;  // the demo to play back; empty: play
  KeyboardMap keys;         // physical keys that stand for other PC keys, the arrow block's way
  GamepadMap gamepad = GamepadMap::standard();
  // Takes a screenshot beside Print Screen; SDL_SCANCODE_UNKNOWN: none.
  SDL_Scancode screenshot_key = SDL_SCANCODE_F12;

  // The gain of the speaker: 0 when muted, else the volume as a fraction.
  double gain() const { return mute ? 0.0 : volume / static_cast<double>(kLoudestVolume); }
};

// How a setting's value is written: in the config file true or false, a quoted text or
// a whole number; on the command line a flag alone or an option with its value.
enum class SettingKind { flag, text, number };

// One of the names a setting can take, with the few words --help gives it.
struct SettingChoice {
  std::string_view name;
  int value;  // the setting's enumerator
  std::string_view help;
};

struct Setting {
  std::string_view option;  // on the command line
  std::string_view key;     // in the config file; empty: the command line alone
  SettingKind kind;
  // What the value is called in --help (a flag: the value the option alone gives).
  std::string_view value_name;
  std::string_view default_value;          // as the config file writes it
  std::string_view help;                   // lower case, no full stop: --help and the config file
  std::span<const SettingChoice> choices;  // empty: any value its setter takes
  // Puts the value into the settings: a flag's "true" or "false", an option's text, or
  // the choice named. Throws std::invalid_argument with the fault.
  void (*set)(std::string_view text, int choice, GameSettings& settings);
};

// Every setting of the window game, in the order --help and the config file give them.
std::span<const Setting> game_settings();

// The setting with this config key, if there is one.
const Setting* setting_of_key(std::string_view key);

// Puts `text` into the setting it belongs to. Throws std::invalid_argument naming the
// fault (not the setting: the caller knows where the value came from).
void apply_setting(const Setting& setting, std::string_view text, GameSettings& settings);

// The setting's help with its choices and default, as --help and the config file give it.
std::string setting_help(const Setting& setting);

}  // namespace lh
