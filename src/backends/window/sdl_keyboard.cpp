#include "backends/window/sdl_keyboard.h"

#include <array>
#include <cstddef>

#include "backends/live/arrow_block.h"
#include "platform/cp437.h"

namespace lh {

namespace {

struct ScancodePosition {
  SDL_Scancode code;
  PcKeyPosition position;
};

// The keys outside the runs of letters, digits, F1 to F10 and keypad digits.
constexpr std::array kPositionOfKey = std::to_array<ScancodePosition>({
    {SDL_SCANCODE_ESCAPE, plain_key(kScanEscape)},
    {SDL_SCANCODE_MINUS, us_key_at('-')},
    {SDL_SCANCODE_EQUALS, us_key_at('=')},
    {SDL_SCANCODE_BACKSPACE, plain_key(kScanBackspace)},
    {SDL_SCANCODE_TAB, plain_key(kScanTab)},
    {SDL_SCANCODE_LEFTBRACKET, us_key_at('[')},
    {SDL_SCANCODE_RIGHTBRACKET, us_key_at(']')},
    {SDL_SCANCODE_RETURN, plain_key(kScanEnter)},
    {SDL_SCANCODE_LCTRL, plain_key(kScanLeftCtrl)},
    {SDL_SCANCODE_SEMICOLON, us_key_at(';')},
    {SDL_SCANCODE_APOSTROPHE, us_key_at('\'')},
    {SDL_SCANCODE_GRAVE, us_key_at('`')},
    {SDL_SCANCODE_LSHIFT, plain_key(kScanLeftShift)},
    {SDL_SCANCODE_BACKSLASH, us_key_at('\\')},
    {SDL_SCANCODE_NONUSHASH, us_key_at('\\')},  // the ISO key beside Enter
    {SDL_SCANCODE_COMMA, us_key_at(',')},
    {SDL_SCANCODE_PERIOD, us_key_at('.')},
    {SDL_SCANCODE_SLASH, us_key_at('/')},
    {SDL_SCANCODE_RSHIFT, plain_key(kScanRightShift)},
    {SDL_SCANCODE_KP_MULTIPLY, plain_key(kScanKeypadStar)},
    {SDL_SCANCODE_LALT, plain_key(kScanLeftAlt)},
    {SDL_SCANCODE_SPACE, plain_key(kScanSpace)},
    {SDL_SCANCODE_CAPSLOCK, plain_key(kScanCapsLock)},
    {SDL_SCANCODE_NUMLOCKCLEAR, plain_key(kScanNumLock)},
    {SDL_SCANCODE_SCROLLLOCK, plain_key(kScanScrollLock)},
    {SDL_SCANCODE_KP_MINUS, plain_key(kScanKeypadMinus)},
    {SDL_SCANCODE_KP_PLUS, plain_key(kScanKeypadPlus)},
    {SDL_SCANCODE_KP_PERIOD, plain_key(kScanDelete)},
    {SDL_SCANCODE_NONUSBACKSLASH, plain_key(kScanIsoBackslash)},
    {SDL_SCANCODE_F11, plain_key(kScanF11)},
    {SDL_SCANCODE_F12, plain_key(kScanF12)},
    // The keys an enhanced keyboard sends with the extended prefix.
    {SDL_SCANCODE_KP_ENTER, prefixed_key(kScanEnter)},
    {SDL_SCANCODE_RCTRL, prefixed_key(kScanLeftCtrl)},
    {SDL_SCANCODE_KP_DIVIDE, prefixed_key(us_key_at('/').scan)},
    {SDL_SCANCODE_PRINTSCREEN, prefixed_key(kScanKeypadStar)},
    {SDL_SCANCODE_RALT, prefixed_key(kScanLeftAlt)},
    {SDL_SCANCODE_HOME, prefixed_key(kScanHome)},
    {SDL_SCANCODE_UP, prefixed_key(kScanUp)},
    {SDL_SCANCODE_PAGEUP, prefixed_key(kScanPageUp)},
    {SDL_SCANCODE_LEFT, prefixed_key(kScanLeft)},
    {SDL_SCANCODE_RIGHT, prefixed_key(kScanRight)},
    {SDL_SCANCODE_END, prefixed_key(kScanEnd)},
    {SDL_SCANCODE_DOWN, prefixed_key(kScanDown)},
    {SDL_SCANCODE_PAGEDOWN, prefixed_key(kScanPageDown)},
    {SDL_SCANCODE_INSERT, prefixed_key(kScanInsert)},
    {SDL_SCANCODE_DELETE, prefixed_key(kScanDelete)},
});

// Every physical key's PC position, by SDL scancode: the runs, then the table above.
constexpr auto kPcPositions = [] {
  std::array<std::optional<PcKeyPosition>, SDL_NUM_SCANCODES> positions{};
  auto at = [&](int code) -> std::optional<PcKeyPosition>& {
    return positions[static_cast<std::size_t>(code)];
  };
  for (int letter = 0; letter < 26; ++letter) {
    at(SDL_SCANCODE_A + letter) = us_key_at(static_cast<char>('a' + letter));
  }
  for (int digit = 0; digit < 10; ++digit) {  // SDL puts 0 after 9, as the keyboard does
    at(SDL_SCANCODE_1 + digit) = us_key_at("1234567890"[digit]);
  }
  for (int key = 0; key < 10; ++key) {
    at(SDL_SCANCODE_F1 + key) = plain_key(static_cast<std::uint8_t>(kScanF1 + key));
    at(SDL_SCANCODE_KP_1 + key) = plain_key(kKeypadDigitScans[static_cast<std::size_t>(key)]);
  }
  for (const auto& [code, position] : kPositionOfKey) at(code) = position;
  return positions;
}();

// The code page 437 character of a Latin-1 character of the user's layout, or none.
int cp437_of_latin1(int c) {
  const auto code = cp437_of_unicode(static_cast<char32_t>(c));
  return code ? *code : kNoCharacter;
}

// The key code of a key on a US layout: used when the user's layout gives the key a
// character code page 437 lacks (a Cyrillic letter, say), so that it still types.
int us_key_of(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return 'a' + (code - SDL_SCANCODE_A);
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return '1' + (code - SDL_SCANCODE_1);
  if (code == SDL_SCANCODE_0) return '0';
  return kNoCharacter;
}

bool is_keypad(SDL_Scancode code) {
  return code >= SDL_SCANCODE_KP_DIVIDE && code <= SDL_SCANCODE_KP_PERIOD;
}

// The character of a key code (a layout's character, Unicode) under the shift state.
int character_of_key_code(int c, std::uint8_t shift) {
  const bool shifted = (shift & (kShiftLeft | kShiftRight)) != 0;
  const bool upper = shifted != ((shift & kCapsLock) != 0);
  if (c >= 'a' && c <= 'z') {
    if ((shift & kCtrl) != 0) return c - 'a' + 1;  // Ctrl+A is 1 .. Ctrl+Z is 26
    return upper ? c - 'a' + 'A' : c;
  }
  if ((shift & kCtrl) != 0) return kNoCharacter;
  if (c > 32 && c < 127) {
    return shifted ? static_cast<unsigned char>(us_shifted(static_cast<char>(c))) : c;
  }
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7 && upper) {  // a Latin-1 small letter, made capital
    const int capital = cp437_of_latin1(c - 0x20);
    if (capital != kNoCharacter) return capital;
  }
  return c >= 128 && c <= 0xFF ? cp437_of_latin1(c) : kNoCharacter;
}

// The character a key types, from the layout's key code and the shift state.
int key_character(const SDL_Keysym& key, PcKeyPosition position, std::uint8_t shift) {
  if (is_keypad(key.scancode)) return keypad_character(position, shift);
  if ((shift & kAlt) != 0) return kNoCharacter;  // Alt+key: the scan code alone
  switch (key.sym) {
    case SDLK_ESCAPE:
      return kCharEscape;
    case SDLK_RETURN:
      return kCharEnter;
    case SDLK_BACKSPACE:
      return kCharBackspace;
    case SDLK_TAB:
      return (shift & (kShiftLeft | kShiftRight)) != 0 ? kNoCharacter : kCharTab;
    case SDLK_SPACE:
      return kCharSpace;
    default:
      break;
  }
  const int character = character_of_key_code(key.sym, shift);
  if (character != kNoCharacter || key.sym < 128) return character;
  return character_of_key_code(us_key_of(key.scancode), shift);
}

}  // namespace

std::optional<PcKeyPosition> pc_key_position(SDL_Scancode code) {
  if (code < 0 || code >= SDL_NUM_SCANCODES) return std::nullopt;
  return kPcPositions[static_cast<std::size_t>(code)];
}

std::uint8_t pc_shift_state(std::uint16_t mod) {
  std::uint8_t shift = 0;
  if ((mod & KMOD_RSHIFT) != 0) shift |= kShiftRight;
  if ((mod & KMOD_LSHIFT) != 0) shift |= kShiftLeft;
  if ((mod & KMOD_CTRL) != 0) shift |= kCtrl;
  if ((mod & KMOD_ALT) != 0) shift |= kAlt;
  if ((mod & KMOD_NUM) != 0) shift |= kNumLock;
  if ((mod & KMOD_CAPS) != 0) shift |= kCapsLock;
  return shift;
}

std::optional<KeyPress> pc_key_press(const SDL_Keysym& key, bool arrows_as_keypad) {
  const auto position = pc_key_position(key.scancode);
  if (!position || is_shift_or_lock_key(*position)) return std::nullopt;
  const std::uint8_t shift = pc_shift_state(key.mod);
  KeyPress press;
  press.scan = position->scan;
  const bool extended = arrow_block_position(*position, arrows_as_keypad).extended;
  press.shift = extended ? static_cast<std::uint8_t>(shift | kExtended) : shift;
  // The separate cursor block and the other extended editing keys type nothing.
  const bool editing_key = position->extended && !is_keypad(key.scancode);
  press.character = editing_key ? kNoCharacter : key_character(key, *position, shift);
  return press;
}

void KeyboardMap::remap(SDL_Scancode physical, std::optional<KeyPress> key) {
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
    if (!target) return std::nullopt;
    KeyPress press = *target;
    press.shift = static_cast<std::uint8_t>(press.shift | pc_shift_state(key.mod));
    return press;
  }
  return pc_key_press(key, arrows_as_keypad_);
}

bool is_screenshot_key(const SDL_Keysym& key, SDL_Scancode second) {
  return key.scancode == SDL_SCANCODE_PRINTSCREEN ||
         (second != SDL_SCANCODE_UNKNOWN && key.scancode == second);
}

bool is_fullscreen_toggle(const SDL_Keysym& key) {
  if (key.scancode == SDL_SCANCODE_F11) return true;
  const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
  return enter && (key.mod & KMOD_ALT) != 0;
}

}  // namespace lh
