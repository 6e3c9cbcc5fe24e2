/*
 * Turns one written value of a setting into its type, or throws std::invalid_argument with a
 * message that opens with the refused value. The parsers keep no state and can be called in any
 * order. Sizes and volumes are read through whole_number(), while the names of keys, renderers and
 * controls are looked up by functions from elsewhere.
 */
#include "app/window/setting_values.h"

#include <SDL_keyboard.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "platform/pc_key_names.h"
#include "platform/text_values.h"

namespace lh {
namespace {

constexpr PixelSize kSmallestWindow{320, 240};  // the raster's width at 4:3
constexpr int kLargestWindowSide = 16384;       // beyond any display

std::optional<int> whole_number(std::string_view text) {
  const auto value = decimal_value(text, std::numeric_limits<int>::max());
  if (!value) return std::nullopt;
  return static_cast<int>(*value);
}

}  // namespace

PixelSize parse_window_size(std::string_view text) {
  const auto by = text.find('x');
  const auto width = whole_number(text.substr(0, by));
  // Text without an 'x' has no height, so "640" is refused though its width could be read.
  const auto height =
      by == std::string_view::npos ? std::nullopt : whole_number(text.substr(by + 1));
  if (!width || !height) throw std::invalid_argument(quoted(text) + " is not WIDTHxHEIGHT");
  if (*width < kSmallestWindow.width || *height < kSmallestWindow.height ||
      *width > kLargestWindowSide || *height > kLargestWindowSide) {
    throw std::invalid_argument(quoted(text) + " is outside 320x240 to 16384x16384");
  }
  return {*width, *height};
}

RendererChoice parse_renderer(std::string_view text) {
  if (const auto choice = parse_renderer_choice(text)) return *choice;
  throw std::invalid_argument(quoted(text) + " is not one of " + renderer_choice_names());
}

Scaling parse_scaling(std::string_view text) {
  if (text == "sharp") return Scaling::sharp;
  if (text == "smooth") return Scaling::smooth;
  if (text == "pixel-perfect") return Scaling::pixel_perfect;
  throw std::invalid_argument(quoted(text) + " is not sharp, smooth or pixel-perfect");
}

// Takes 64 bits so that the range is tested before the value is narrowed: 4294967396 cast to int
// first would usually come out as 100 and pass.
int check_volume(std::int64_t value) {
  if (value < 0 || value > kLoudestVolume) {
    throw std::invalid_argument(std::to_string(value) + " is not 0 to 100");
  }
  return static_cast<int>(value);
}

int parse_volume(std::string_view text) {
  const auto volume = whole_number(text);
  if (!volume) throw std::invalid_argument(quoted(text) + " is not a whole number 0 to 100");
  // The upper limit is left to check_volume(), so "101" is read as a number here and refused
  // there.
  return check_volume(*volume);
}

std::optional<KeyPress> parse_pc_key(std::string_view text) {
  // An empty result is a valid answer meaning no key, which is why an unknown name has to throw
  // instead.
  if (text == "none") return std::nullopt;
  if (const auto key = key_of_name(text)) return key;
  throw std::invalid_argument(quoted(text) +
                              " is not a PC key: up down left right (keypad), cup cdown cleft "
                              "cright (cursor block), esc enter space, a printable character "
                              "or none");
}

SDL_Scancode parse_physical_key(std::string_view text) {
  // The copy gives SDL the null-terminated string it needs. Unlike in parse_pc_key(), "none" has
  // no special meaning here.
  const SDL_Scancode code = SDL_GetScancodeFromName(std::string(text).c_str());
  if (code == SDL_SCANCODE_UNKNOWN) throw std::invalid_argument(quoted(text) + " is not a key");
  return code;
}

GamepadControl parse_gamepad_control(std::string_view text) {
  if (const auto control = gamepad_control_of_name(text)) return *control;
  throw std::invalid_argument(quoted(text) + " is not a controller button or stick direction");
}

}  // namespace lh
