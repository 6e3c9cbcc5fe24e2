/*
 * Keeps one constant table of the game's settings and turns a written value into a field of
 * GameSettings. A caller walks the rows with game_settings() or finds one by its config key with
 * setting_of_key(), then passes it with the text to apply_setting(), which looks up a named choice
 * and calls the row's setter. The helpers above the table check the text and throw before the
 * setter assigns anything, so a refused value leaves the settings as they were. setting_help()
 * draws its words from the same rows.
 */
#include "app/window/game_settings.h"

#include <SDL_keyboard.h>

#include <limits>
#include <stdexcept>

#include "platform/text_values.h"

namespace lh {
namespace {

constexpr PixelSize kSmallestWindow{320, 240};  // the raster's width at 4:3
constexpr int kLargestWindowSide = 16384;       // beyond any display

std::optional<int> whole_number(std::string_view text) {
  // The bound is the largest int because the result is narrowed to int below; with a wider one the
  // cast could change the number.
  const auto value = decimal_value(text, std::numeric_limits<int>::max());
  if (!value) return std::nullopt;
  return static_cast<int>(*value);
}

PixelSize window_size(std::string_view text) {
  const auto by = text.find('x');
  const auto width = whole_number(text.substr(0, by));
  // Without an 'x' the width above is read from the whole text, so this test is what refuses
  // "640". It also keeps by + 1 from wrapping round to 0, which would read the same text again and
  // give 640x640.
  const auto height =
      by == std::string_view::npos ? std::nullopt : whole_number(text.substr(by + 1));
  if (!width || !height) throw std::invalid_argument(quoted(text) + " is not WIDTHxHEIGHT");
  // Both ends are allowed, and each side is checked by itself: 320x240 and 320x16384 pass, 319x240
  // does not.
  if (*width < kSmallestWindow.width || *height < kSmallestWindow.height ||
      *width > kLargestWindowSide || *height > kLargestWindowSide) {
    throw std::invalid_argument(quoted(text) + " is outside 320x240 to 16384x16384");
  }
  return {*width, *height};
}

int volume(std::string_view text) {
  const auto percent = whole_number(text);
  if (!percent) throw std::invalid_argument(quoted(text) + " is not a whole number 0 to 100");
  if (*percent > kLoudestVolume)
    throw std::invalid_argument(std::string(text) + " is not 0 to 100");
  return *percent;
}

// A demo file's name: an empty one (a script's unset variable) would otherwise read as
// no file at all and start a live game over the kept session.
std::string file_name(std::string_view text) {
  if (text.empty()) throw std::invalid_argument("wants a file name, not an empty text");
  return std::string(text);
}

// A key by the name SDL gives it ("F12", "Pause", "Keypad *"), or "none".
SDL_Scancode screenshot_key(std::string_view text) {
  // Tested before the lookup, since SDL answers an unknown name with the same
  // SDL_SCANCODE_UNKNOWN, which is refused below.
  if (text == "none") return SDL_SCANCODE_UNKNOWN;
  // SDL wants a null-terminated string, which a string_view does not promise, hence the copy.
  const SDL_Scancode code = SDL_GetScancodeFromName(std::string(text).c_str());
  if (code == SDL_SCANCODE_UNKNOWN) throw std::invalid_argument(quoted(text) + " is not a key");
  return code;
}

// Any text but "true" counts as false, so callers must hand over exactly "true" or "false". For a
// bare option that text is the row's value_name: --no-pause-on-focus-loss stands for "false" and
// switches off what is on by default.
bool yes(std::string_view flag) {
  return flag == "true";
}

// Each choice's value is its setting's enumerator; a new choice is one more line here.
constexpr SettingChoice kScalings[] = {
    {"sharp", static_cast<int>(Scaling::sharp), "by whole numbers with hard edges, then smoothly"},
    {"smooth", static_cast<int>(Scaling::smooth), "smoothly all the way"},
    {"pixel-perfect", static_cast<int>(Scaling::pixel_perfect),
     "by whole numbers across and down, black bars"},
    {"crt", static_cast<int>(Scaling::crt), "sharp, with a dark gap beneath each raster row"},
};

constexpr SettingChoice kRenderers[] = {
    {"auto", static_cast<int>(RendererChoice::automatic),
     "OpenGL on a graphics card, the processor where OpenGL would run in software"},
    {"software", static_cast<int>(RendererChoice::software),
     "always the processor: the game scales the picture into the window's pixels"},
    {"gl", static_cast<int>(RendererChoice::gl), "always OpenGL"},
};

using Kind = SettingKind;
// A row a setting, not a line a field:
// clang-format off
constexpr Setting kSettings[] = {
    {"--fullscreen", "fullscreen", Kind::flag, "true", "false",
     "start in full screen (Alt+Enter or F11 switch at any time)", {},
     [](std::string_view text, int, GameSettings& s) { s.window.fullscreen = yes(text); }},
    {"--window", "window", Kind::text, "WxH", "1280x960",
     "open the window at this size, at least 320x240 (left out: the largest 4:3 size in four "
     "fifths of the desktop)", {},
     [](std::string_view text, int, GameSettings& s) { s.window.size = window_size(text); }},
    {"--scaling", "scaling", Kind::text, "MODE", "sharp", "enlarge the picture", kScalings,
     [](std::string_view, int choice, GameSettings& s) {
       // The number comes from the matching kScalings row, so the cast gives back the enumerator
       // stored there.
       s.window.scaling = static_cast<Scaling>(choice);
     }},
    {"--renderer", "renderer", Kind::text, "NAME", "auto", "draw the window with", kRenderers,
     [](std::string_view, int choice, GameSettings& s) {
       s.window.renderer = static_cast<RendererChoice>(choice);
     }},
    {"--volume", "volume", Kind::number, "0..100", "100", "set the speaker's volume", {},
     [](std::string_view text, int, GameSettings& s) { s.volume = volume(text); }},
    {"--mute", "mute", Kind::flag, "true", "false", "play without sound", {},
     [](std::string_view text, int, GameSettings& s) { s.mute = yes(text); }},
    {"--no-pause-on-focus-loss", "pause-on-focus-loss", Kind::flag, "false", "true",
     "pause while the window is minimised or in the background", {},
     [](std::string_view text, int, GameSettings& s) { s.pause_on_focus_loss = yes(text); }},
    {"--arrows-as-keypad", "arrows-as-keypad", Kind::flag, "true", "false",
     "let the arrow block steer at every press as the keypad's arrows do (left off, it "
     "steers once a frame, as on the PC)", {},
     [](std::string_view text, int, GameSettings& s) { s.keys.set_arrows_as_keypad(yes(text)); }},
    {"--screenshot-key", "screenshot-key", Kind::text, "KEY", "F12",
     "take screenshots with this key as well as Print Screen (none: Print Screen alone)", {},
     [](std::string_view text, int, GameSettings& s) { s.screenshot_key = screenshot_key(text); }},
    {"--record", "", Kind::text, "FILE", "", "record the session as a demo", {},
     [](std::string_view text, int, GameSettings& s) { s.record_file = file_name(text); }},
    {"--replay", "", Kind::text, "FILE", "",
     "play a recorded demo back; best:N plays the best run of rank N (see --best)", {},
     [](std::string_view text, int, GameSettings& s) { s.replay_file = file_name(text); }},
};
// clang-format on

std::string choice_names(const Setting& setting) {
  std::string names;
  for (const SettingChoice& choice : setting.choices) {
    // The separator goes before every name but the first, which gives "sharp, smooth,
    // pixel-perfect, crt" with no comma left at the end.
    names += (names.empty() ? "" : ", ") + std::string(choice.name);
  }
  return names;
}

}  // namespace

// The span views a constant array that lives as long as the program, so callers may keep it and
// pointers to its rows.
std::span<const Setting> game_settings() {
  return kSettings;
}

const Setting* setting_of_key(std::string_view key) {
  for (const Setting& setting : kSettings) {
    // The rows for --record and --replay have an empty key. Without the first test an empty key
    // would find --record, and a config file could reach an option meant for the command line
    // alone.
    if (!key.empty() && setting.key == key) return &setting;
  }
  return nullptr;
}

void apply_setting(const Setting& setting, std::string_view text, GameSettings& settings) {
  // A row without choices parses the text in its own setter, which ignores the 0 passed as the
  // choice.
  if (setting.choices.empty()) return setting.set(text, 0, settings);
  for (const SettingChoice& choice : setting.choices) {
    // The match is exact, capitals included: "crt" passes on the value of Scaling::crt, while
    // "CRT" matches no row and ends in the exception below.
    if (choice.name == text) return setting.set(text, choice.value, settings);
  }
  throw std::invalid_argument(quoted(text) + " is not one of " + choice_names(setting));
}

std::string setting_help(const Setting& setting) {
  std::string help(setting.help);
  for (const SettingChoice& choice : setting.choices) {
    // Comparing addresses tells the first choice from the rest: it follows a colon, the others a
    // semicolon, as in "enlarge the picture: sharp (...); smooth (...)".
    help += std::string(&choice == setting.choices.data() ? ": " : "; ") +
            std::string(choice.name) + " (" + std::string(choice.help) + ")";
  }
  // Only choices and numbers get their default added, so --volume ends in "; by default 100".
  // Flags and free texts, such as the window's size, show just the help of their row.
  if (!setting.choices.empty() || setting.kind == SettingKind::number) {
    help += "; by default " + std::string(setting.default_value);
  }
  return help;
}

}  // namespace lh
