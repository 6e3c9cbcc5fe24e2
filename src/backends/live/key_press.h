// A key going down, as the game's PC would have reported it: the key's place, the
// shift-state byte and the character the layout types, worked out the same for every
// host. A host supplies only what it alone knows: where the key is (host_keys.h), which
// shift and lock keys are on, and what the layout types for the key.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/pc_keyboard.h"

namespace lh {

// The shift and lock keys as a host reports them.
struct HostShiftState {
  bool shift_left = false;
  bool shift_right = false;
  bool ctrl = false;
  bool alt = false;
  bool num_lock = false;
  bool caps_lock = false;
};

// The BIOS shift-state byte: either Shift key sets its own bit (the traps take either).
std::uint8_t pc_shift_byte(const HostShiftState& state);

// The key press the game sees for a key going down (or repeating) at `position`, with
// the shift byte `shift`. `typed` is the Unicode character the layout types for the key
// with Shift and Caps Lock applied, if it types one. Nothing for a key the PC keyboard
// lacks and for the shift and lock keys themselves, which never reach the keyboard
// buffer. The arrow block as the keypad when the player asks (arrow_block.h).
std::optional<KeyPress> pc_key_press(std::optional<PcKeyPosition> position, std::uint8_t shift,
                                     std::optional<char32_t> typed, bool arrows_as_keypad);

}  // namespace lh
