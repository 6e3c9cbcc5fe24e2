// The player's keyboard seen as the PC keyboard the game was written for: a physical
// key (SDL scancode) becomes its PC scan code, the modifier state becomes the BIOS
// shift-state byte, and the character follows the user's layout (SDL key code).
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/key_traps.h"

namespace lh {

// The PC position of a physical key; nothing for keys the PC keyboard lacks.
std::optional<PcKeyPosition> pc_key_position(SDL_Scancode scancode);

// The shift-state byte of a modifier state: Shift, Ctrl, Alt, Num Lock, Caps Lock.
std::uint8_t pc_shift_state(std::uint16_t sdl_modifiers);

// The key press the game sees for a key going down (or repeating); nothing for the
// shift and lock keys themselves, which never reach the keyboard buffer, and for
// keys the PC keyboard lacks. The arrow block as the keypad when the player asks.
std::optional<KeyPress> pc_key_press(const SDL_Keysym& key, bool arrows_as_keypad = false);

// Physical keys the player has given other PC keys (the config file's key remapping,
// such as W, A, S and D as the keypad's arrows); every other key stays itself.
class KeyboardMap {
 public:
  // From now on the physical key stands for `key`; none: it does nothing at all.
  void remap(SDL_Scancode physical, std::optional<KeyPress> key);
  // The key press the game sees for a key going down (or repeating): the remapped key
  // with the shift and lock state of the moment, or pc_key_press.
  std::optional<KeyPress> press_of(const SDL_Keysym& key) const;
  bool empty() const { return remapped_.empty(); }
  // The arrow block steers as the keypad's arrows do (see arrow_block_position).
  void set_arrows_as_keypad(bool on) { arrows_as_keypad_ = on; }
  bool operator==(const KeyboardMap&) const = default;

 private:
  std::vector<std::pair<SDL_Scancode, std::optional<KeyPress>>> remapped_;  // a few at most
  bool arrows_as_keypad_ = false;
};

// Print Screen takes a screenshot, and so does the `second` key the player chose (F12
// unless they chose another or none: most desktops take Print Screen for their own
// screenshots); the game never sees them (on the PC the BIOS took Print Screen for
// itself, and the game reads no F12).
bool is_screenshot_key(const SDL_Keysym& key, SDL_Scancode second);

// Alt+Enter and F11 switch the window to and from full screen; the game never sees them.
bool is_fullscreen_toggle(const SDL_Keysym& key);

}  // namespace lh
