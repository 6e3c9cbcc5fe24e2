// The player's keyboard seen as the PC keyboard the game was written for: a physical
// key (SDL scancode) becomes its PC scan code, the modifier state becomes the BIOS
// shift-state byte, and the character follows the user's layout (SDL key code).
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <optional>

#include "platform/key_traps.h"

namespace lh {

// Where a physical key sits on the PC keyboard: its set 1 scan code and whether it
// comes with the extended prefix (the separate cursor block, right Ctrl and Alt, ...).
struct PcKeyPosition {
  std::uint8_t scan = 0;
  bool extended = false;
};

// The PC position of a physical key; nothing for keys the PC keyboard lacks.
std::optional<PcKeyPosition> pc_key_position(SDL_Scancode scancode);

// The shift-state byte of a modifier state: Shift, Ctrl, Alt, Num Lock, Caps Lock.
std::uint8_t pc_shift_state(std::uint16_t sdl_modifiers);

// The key press the game sees for a key going down (or repeating); nothing for the
// shift and lock keys themselves, which never reach the keyboard buffer, and for
// keys the PC keyboard lacks.
std::optional<KeyPress> pc_key_press(const SDL_Keysym& key);

// Alt+Enter and F11 switch the window to and from full screen; the game never sees them.
bool is_fullscreen_toggle(const SDL_Keysym& key);

}  // namespace lh
