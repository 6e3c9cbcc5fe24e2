/*
 * Turns the command line into a GameStart, which tells the caller either to play with certain
 * settings or to end with a status and a text. prepare_game declares an option for each entry of
 * game_settings(), parses, and answers requests for help, the version, the best runs or a new
 * config file before it reads any config file. Otherwise the file's settings go over the defaults
 * and put_options_over puts the given options over those; this order decides which value wins.
 */
#include "app/window/game_options.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "app/demo/demo_file.h"
#include "app/files/whole_file.h"
#include "app/option_values.h"
#include "app/standard_streams.h"
#include "app/window/config_file.h"

namespace lh {
namespace {

constexpr std::string_view kProgramName = "lunar-hopper";
constexpr int kUsageStatus = 2;       // a bad option or config file: nothing started
constexpr int kNotWrittenStatus = 1;  // --write-config wrote nothing, whatever the reason

constexpr std::string_view kKeysHelp =
    "Keys:\n"
    "  keypad arrows, cursor keys   steer the ship (any key leaves the title); the cursor\n"
    "                               keys steer once a frame unless --arrows-as-keypad\n"
    "  Y, N                         answer PLAY AGAIN (Y/N) ?\n"
    "  Escape                       quit, as on the PC only while Shift, Ctrl and Alt are\n"
    "                               up and neither Num Lock nor Caps Lock is on\n"
    "  Pause                        pause; the next key resumes\n"
    "  Alt+Enter, F11               full screen and back\n"
    "  Print Screen, F12            save a screenshot in the pictures folder (F12: see\n"
    "                               --screenshot-key)\n"
    "A game controller: d-pad or left stick steer, A or Start is Space, Y and B answer,\n"
    "Back is Escape. The config file (--write-config makes one) remaps keys and buttons.\n";

// Messages can repeat what the user typed, so they go through printable_line: a newline inside an
// argument shows as \n and the error stays one line.
std::string error_line(std::string_view fault) {
  return printable_line(std::string(kProgramName) + ": " + std::string(fault));
}

GameStart ending(int status, std::string output, std::string error = {}) {
  GameStart start;
  start.play = false;
  start.status = status;
  start.output = std::move(output);
  start.error = std::move(error);
  return start;
}

// A flag that turns a setting off says so in its help.
std::string option_help(const Setting& setting) {
  // A flag's value_name is the value it stands for, so "false" marks one that switches its setting
  // off. The help describes the setting itself and needs "do not " before it.
  const bool turns_off = setting.kind == SettingKind::flag && setting.value_name == "false";
  return (turns_off ? "do not " : "") + setting_help(setting);
}

// Every setting the command line gives, over what the config file said.
void put_options_over(const CLI::App& app, GameSettings& settings) {
  for (const Setting& setting : game_settings()) {
    const CLI::Option* option = app.get_option(std::string(setting.option));
    // An option that was not given must leave its setting alone, or it would undo what the config
    // file said.
    if (option->count() == 0) continue;
    try {
      // A flag has no argument to read, so its value_name is applied; an option passes on the text
      // it was given.
      apply_setting(setting,
                    setting.kind == SettingKind::flag ? std::string(setting.value_name)
                                                      : option->as<std::string>(),
                    settings);
    } catch (const std::invalid_argument& error) {
      throw std::invalid_argument(std::string(setting.option) + ": " + error.what());
    }
  }
}

// Written whole or not at all, never over a file that is there; over a file-size
// limit the system would end the program mid-write, so the write fails instead and
// leaves nothing behind.
GameStart write_config(const std::string& path) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare file name has no folder to make. The error code is not looked at, as the outcome is
  // judged by the write below.
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  const auto size_limit_signal = std::signal(SIGXFSZ, SIG_IGN);
  const std::string failure = write_whole_file(path, default_config_text(), false);
  std::signal(SIGXFSZ, size_limit_signal);
  // An empty result means success, "exists" that a file was already there, and any other text is
  // the fault itself.
  if (failure == "exists") {
    return ending(kNotWrittenStatus, {}, error_line(path + " already exists; it is left as it is"));
  }
  if (!failure.empty()) {
    return ending(kNotWrittenStatus, {}, error_line("cannot write " + path + ": " + failure));
  }
  return ending(0, "wrote " + path + "\n");
}

}  // namespace

GameStart prepare_game(int argc, const char* const* argv, const EnvironmentLookup& environment) {
  CLI::App app{"Lunar Hopper: steer the ship through five stages of mines, missiles and asteroids.",
               std::string(kProgramName)};
  app.set_help_flag("-h,--help", "print this help and end");
  const CLI::Option* version =
      app.add_flag("--version")->description("print the game's version and end");
  for (const Setting& setting : game_settings()) {
    if (setting.kind == SettingKind::flag) {
      app.add_flag(std::string(setting.option))->description(option_help(setting));
    } else {
      app.add_option(std::string(setting.option))
          ->description(option_help(setting))
          ->type_name(std::string(setting.value_name))
          ->take_last();
    }
  }
  // get_option throws for a name that was not added, so game_settings() must hold both of these.
  app.get_option("--replay")->excludes(app.get_option("--record"));
  const CLI::Option* config =
      app.add_option("--config")
          ->description("read this config file (by default $XDG_CONFIG_HOME/lunar-hopper/config)")
          ->type_name("FILE")
          ->take_last();
  const CLI::Option* write =
      app.add_flag("--write-config")
          ->description("write the defaults, commented, to the config file and end");
  const CLI::Option* best = app.add_flag("--best")->description(
      "list the best runs kept on this machine (rank, score, distance, ending, date) and end");
  // Unknown arguments are collected instead of ending the parse; check_nothing_left gets them from
  // remaining() below.
  app.allow_extras();
  app.footer(std::string(kKeysHelp));

  // CallForHelp derives from ParseError, so its handler has to stand first, or --help would end as
  // a usage error.
  try {
    check_values_present(value_names_of(app), argc, argv);
    app.parse(argc, argv);
    check_nothing_left(app.remaining());
  } catch (const CLI::CallForHelp&) {
    return ending(0, app.help());
  } catch (const CLI::ParseError& error) {
    return ending(kUsageStatus, {}, error_line(error.what()));
  } catch (const std::invalid_argument& error) {
    return ending(kUsageStatus, {}, error_line(error.what()));
  }
  if (version->count() != 0) {
    return ending(0, std::string(kProgramName) + " " + std::string(game_version()) + "\n");
  }

  if (best->count() != 0) {
    GameStart listing = ending(0, {});
    listing.list_best_runs = true;
    return listing;
  }

  const bool config_named = config->count() != 0;
  const std::optional<std::string> config_path =
      config_named ? config->as<std::string>() : default_config_path(environment);
  if (write->count() != 0) {
    if (!config_path) return ending(kNotWrittenStatus, {}, error_line("--write-config: no HOME"));
    return write_config(*config_path);
  }

  GameStart start;
  try {
    // The order of the tests matters: without a path nothing is read, a missing default file is
    // fine, and a missing file is an error only when --config named it.
    if (config_path && !read_config_file(*config_path, start.settings) && config_named) {
      return ending(kUsageStatus, {}, error_line("--config: " + *config_path + ": no such file"));
    }
    put_options_over(app, start.settings);
  } catch (const ConfigError& error) {
    return ending(kUsageStatus, {}, error_line(error.what()));
  } catch (const std::invalid_argument& error) {
    // Some options may already have been applied when one throws. ending builds a new GameStart,
    // so the half-changed settings are not returned.
    return ending(kUsageStatus, {}, error_line(error.what()));
  }
  return start;
}

}  // namespace lh
