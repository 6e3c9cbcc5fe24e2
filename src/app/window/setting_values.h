// The values of the game's settings as the command line and the config file write
// them. Each parser throws std::invalid_argument with the fault, which the caller
// prefixes with the option or the file, line and setting.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/window/game_settings.h"

namespace lh {

// WxH, at least the window's minimum of 320 x 240.
PixelSize parse_window_size(std::string_view text);
// auto, software or gl.
RendererChoice parse_renderer(std::string_view text);
// sharp, smooth or pixel-perfect.
Scaling parse_scaling(std::string_view text);
// 0 .. 100, as a number or as text.
int check_volume(std::int64_t value);
int parse_volume(std::string_view text);
// A PC key by its name (as the simulator's key lists spell it), or "none" for nothing.
std::optional<KeyPress> parse_pc_key(std::string_view text);
// A physical key by SDL's name for it ("W", "Left Shift", "Keypad 8").
SDL_Scancode parse_physical_key(std::string_view text);
// A game controller's control by name (see gamepad_control_of_name).
GamepadControl parse_gamepad_control(std::string_view text);

}  // namespace lh
