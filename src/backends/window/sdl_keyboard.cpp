/*
 * Translates SDL key events into PC key presses. pc_key_press() takes the position from the
 * scancode, the shift byte from the modifiers and the character from the layout, then hands all
 * three to the overload that builds the press. KeyboardMap::press_of() consults the player's
 * remappings first and otherwise takes that path. The session tests the two predicates at the end
 * before it asks for a press.
 */
#include "backends/window/sdl_keyboard.h"

#include "backends/live/host_keys.h"
#include "backends/live/key_press.h"
#include "platform/cp437.h"

namespace lh {

namespace {

// SDL's scancodes are the USB HID usages of the keys, which the host key table names
// them by.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_1 == 30 && SDL_SCANCODE_F1 == 58 &&
              SDL_SCANCODE_KP_1 == 89 && SDL_SCANCODE_NONUSBACKSLASH == 100 &&
              SDL_SCANCODE_LCTRL == 224 && SDL_SCANCODE_RGUI == 231);

// What the layout types for the key with Shift and Caps Lock applied: SDL gives the
// layout's character (its key code) without them.
std::optional<char32_t> layout_character(const SDL_Keysym& key, std::uint8_t shift) {
  const SDL_Keycode c = key.sym;
  // SDL sets the mask bit in key codes made from a scancode, such as those of arrows and function
  // keys.
  if (c <= 0 || (c & SDLK_SCANCODE_MASK) != 0) return std::nullopt;  // no character
  const bool shifted = (shift & (kShiftLeft | kShiftRight)) != 0;
  // Caps Lock reverses Shift for letters, so both together give a small one. Digits and
  // punctuation below look at Shift alone.
  const bool upper = shifted != ((shift & kCapsLock) != 0);
  if (c >= 'a' && c <= 'z') return static_cast<char32_t>(upper ? c - 'a' + 'A' : c);
  if (c > ' ' && c < 127) {
    return static_cast<char32_t>(shifted ? us_shifted(static_cast<char>(c)) : c);
  }
  // A Latin-1 small letter, made capital where code page 437 has the capital.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7 && upper &&
      cp437_of_unicode(static_cast<char32_t>(c - 0x20))) {
    // E acute is E9h, and its capital C9h is in the code page; e grave (E8h) has no capital there
    // and stays small.
    return static_cast<char32_t>(c - 0x20);
  }
  // Space and control codes such as Enter also arrive here, unchanged by Shift.
  return static_cast<char32_t>(c);
}

}  // namespace

std::optional<PcKeyPosition> pc_key_position(SDL_Scancode code) {
  return pc_key_of_usb_usage(code);
}

std::uint8_t pc_shift_state(std::uint16_t mod) {
  return pc_shift_byte({.shift_left = (mod & KMOD_LSHIFT) != 0,
                        .shift_right = (mod & KMOD_RSHIFT) != 0,
                        .ctrl = (mod & KMOD_CTRL) != 0,
                        .alt = (mod & KMOD_ALT) != 0,
                        .num_lock = (mod & KMOD_NUM) != 0,
                        .caps_lock = (mod & KMOD_CAPS) != 0});
}

std::optional<KeyPress> pc_key_press(const SDL_Keysym& key, bool arrows_as_keypad) {
  const std::uint8_t shift = pc_shift_state(key.mod);
  return lh::pc_key_press(pc_key_position(key.scancode), shift, layout_character(key, shift),
                          arrows_as_keypad);
}

void KeyboardMap::remap(SDL_Scancode physical, std::optional<KeyPress> key) {
  // Replacing an existing entry keeps one per scancode, so press_of() can stop at its first match.
  for (auto& [code, target] : remapped_) {
    if (code == physical) {
      target = key;
      return;
    }
  }
  remapped_.emplace_back(physical, key);
}

std::optional<KeyPress> KeyboardMap::press_of(const SDL_Keysym& key) const {
  for (const auto& [code, target] : remapped_) {
    if (code != key.scancode) continue;
    // An entry without a target silences the key; it must not fall through to the ordinary
    // translation.
    if (!target) return std::nullopt;
    KeyPress press = *target;
    // Shift bits stored with the target stay set, and the modifiers held now are added to the
    // copy.
    press.shift = static_cast<std::uint8_t>(press.shift | pc_shift_state(key.mod));
    return press;
  }
  return pc_key_press(key, arrows_as_keypad_);
}

bool is_screenshot_key(const SDL_Keysym& key, SDL_Scancode second) {
  // SDL reports unidentified keys as UNKNOWN too, so without this test they would all match when
  // no second key is chosen.
  return key.scancode == SDL_SCANCODE_PRINTSCREEN ||
         (second != SDL_SCANCODE_UNKNOWN && key.scancode == second);
}

bool is_fullscreen_toggle(const SDL_Keysym& key) {
  if (key.scancode == SDL_SCANCODE_F11) return true;
  const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
  return enter && (key.mod & KMOD_ALT) != 0;
}

}  // namespace lh
