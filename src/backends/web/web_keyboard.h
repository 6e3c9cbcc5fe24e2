// The browser's keyboard seen as the PC keyboard the game was written for: a physical
// key (KeyboardEvent.code, "Numpad8" apart from "ArrowUp" as the PC's keypad is apart
// from its cursor block) becomes its PC scan code, the modifier and lock states become
// the shift-state byte, and the character follows the user's layout (KeyboardEvent.key).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "backends/live/key_press.h"
#include "platform/key_traps.h"

namespace lh {

// One keydown (a press or an automatic repeat) as the page reports it.
struct WebKeyEvent {
  std::string_view code;    // KeyboardEvent.code: the physical key
  std::string_view key;     // KeyboardEvent.key: the layout's character, or a key name
  // Which Shift keys are down, Ctrl, Alt, and getModifierState's Num and Caps Lock.
  HostShiftState shift{};
};

// The key press the game sees; nothing for the shift and lock keys themselves, which
// never reach the keyboard buffer, and for keys the PC keyboard lacks. The arrow block
// as the keypad when the player asks.
std::optional<KeyPress> pc_key_press(const WebKeyEvent& event, bool arrows_as_keypad = false);

// The PC's Pause key: it halts the game until the next key press.
bool is_pause_key(const WebKeyEvent& event);

}  // namespace lh
