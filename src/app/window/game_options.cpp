#include "app/window/game_options.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "app/demo/demo_file.h"
#include "app/image/png_file.h"
#include "app/option_values.h"
#include "app/standard_streams.h"
#include "app/window/config_file.h"
#include "app/window/setting_values.h"

namespace lh {
namespace {

constexpr std::string_view kProgramName = "lunar-hopper";
constexpr int kUsageStatus = 2;  // a bad option or config file: nothing started

constexpr std::string_view kKeysHelp =
    "Keys:\n"
    "  keypad arrows, cursor keys   steer the ship (any key leaves the title)\n"
    "  Y, N                         answer PLAY AGAIN (Y/N) ?\n"
    "  Escape                       quit, as on the PC only while Shift, Ctrl and Alt are\n"
    "                               up and neither Num Lock nor Caps Lock is on\n"
    "  Pause                        pause; the next key resumes\n"
    "  Alt+Enter, F11               full screen and back\n"
    "  Print Screen                 save a screenshot in the pictures folder\n"
    "A game controller: d-pad or left stick steer, A or Start is Space, Y and B answer,\n"
    "Back is Escape. The config file (--write-config makes one) remaps keys and buttons.\n";

// Everything the command line can say, before the config file is read.
struct Options {
  bool fullscreen = false;
  std::string window;
  std::string scaling;
  std::string renderer;
  std::string volume;
  bool mute = false;
  bool no_pause_on_focus_loss = false;
  std::string record;
  std::string replay;
  std::string config;
  bool write_config = false;
};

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

// Option value parsers name their option in the fault.
template <typename Parse>
auto option_value(std::string_view option, Parse parse) {
  try {
    return parse();
  } catch (const std::invalid_argument& error) {
    throw std::invalid_argument(std::string(option) + ": " + error.what());
  }
}

void put_options_over(const Options& options, const CLI::App& app, GameSettings& settings) {
  if (options.fullscreen) settings.window.fullscreen = true;
  if (app.count("--window") != 0) {
    settings.window.size =
        option_value("--window", [&] { return parse_window_size(options.window); });
  }
  if (app.count("--scaling") != 0) {
    settings.window.scaling =
        option_value("--scaling", [&] { return parse_scaling(options.scaling); });
  }
  if (app.count("--renderer") != 0) {
    settings.window.renderer =
        option_value("--renderer", [&] { return parse_renderer(options.renderer); });
  }
  if (app.count("--volume") != 0) {
    settings.volume = option_value("--volume", [&] { return parse_volume(options.volume); });
  }
  if (options.mute) settings.mute = true;
  if (options.no_pause_on_focus_loss) settings.pause_on_focus_loss = false;
  settings.record_file = options.record;
  settings.replay_file = options.replay;
}

GameStart write_config(const std::string& path) {
  std::error_code error;
  if (std::filesystem::exists(path, error)) {
    return ending(kUsageStatus, {}, error_line(path + " already exists; it is left as it is"));
  }
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  try {
    const std::string text = default_config_text();
    write_file_bytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
  } catch (const std::runtime_error& failure) {
    return ending(1, {}, error_line(failure.what()));
  }
  return ending(0, "wrote " + path + "\n");
}

}  // namespace

GameStart prepare_game(int argc, const char* const* argv, const EnvironmentLookup& environment) {
  CLI::App app{"Lunar Hopper: steer the ship through five stages of mines, missiles and asteroids.",
               std::string(kProgramName)};
  Options options;
  bool version = false;
  app.add_flag("--version", version, "print the game's version and end");
  app.add_flag("--fullscreen", options.fullscreen, "start in full screen");
  app.add_option("--window", options.window, "the window's size at start")->type_name("WxH");
  app.add_option("--scaling", options.scaling,
                 "sharp (whole numbers, then smoothly), smooth, or pixel-perfect (whole numbers "
                 "across and down, black bars)")
      ->type_name("MODE");
  app.add_option("--renderer", options.renderer,
                 "auto (SDL's GL renderer on a graphics card, its software one where GL would "
                 "run in software), software, or gl")
      ->type_name("NAME");
  app.add_option("--volume", options.volume, "the speaker's volume (100)")->type_name("0..100");
  app.add_flag("--mute", options.mute, "no sound");
  app.add_flag("--no-pause-on-focus-loss", options.no_pause_on_focus_loss,
               "play on while the window is minimised or in the background");
  auto* record =
      app.add_option("--record", options.record, "record the session as a demo")->type_name("FILE");
  app.add_option("--replay", options.replay, "play a recorded demo back")
      ->type_name("FILE")
      ->excludes(record);
  app.add_option("--config", options.config,
                 "the config file (default $XDG_CONFIG_HOME/lunar-hopper/config)")
      ->type_name("FILE");
  app.add_flag("--write-config", options.write_config,
               "write the defaults, commented, to the config file and end");
  app.footer(std::string(kKeysHelp));

  try {
    check_values_present(app, argc, argv);
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return ending(0, app.help());
  } catch (const CLI::ParseError& error) {
    return ending(kUsageStatus, {}, error_line(error.what()));
  } catch (const std::invalid_argument& error) {
    return ending(kUsageStatus, {}, error_line(error.what()));
  }
  if (version) {
    return ending(0, std::string(kProgramName) + " " + std::string(game_version()) + "\n");
  }

  const bool config_named = app.count("--config") != 0;
  const std::optional<std::string> config_path =
      config_named ? std::optional<std::string>(options.config) : default_config_path(environment);
  if (options.write_config) {
    if (!config_path) return ending(kUsageStatus, {}, error_line("--write-config: no HOME"));
    return write_config(*config_path);
  }

  GameStart start;
  try {
    if (config_path && !read_config_file(*config_path, start.settings) && config_named) {
      return ending(kUsageStatus, {}, error_line("--config: " + *config_path + ": no such file"));
    }
    put_options_over(options, app, start.settings);
  } catch (const ConfigError& error) {
    return ending(kUsageStatus, {}, error_line(error.what()));
  } catch (const std::invalid_argument& error) {
    return ending(kUsageStatus, {}, error_line(error.what()));
  }
  return start;
}

}  // namespace lh
