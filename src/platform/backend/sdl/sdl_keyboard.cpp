#include "platform/backend/sdl/sdl_keyboard.h"

#include <array>
#include <string_view>

#include "platform/cp437.h"

namespace lh {

namespace {

constexpr int kNoCharacter = -1;  // the key reaches the buffer as 0 + scan code
constexpr int kEscapeCharacter = 27;
constexpr int kEnterCharacter = 13;
constexpr int kBackspaceCharacter = 8;
constexpr int kTabCharacter = 9;
constexpr int kSpaceCharacter = 32;

// PC set 1 scan codes of the letters A to Z, by their place on the keyboard.
constexpr std::array<std::uint8_t, 26> kLetterScan = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A .. M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N .. Z
};

// The keypad's digits 1 to 9 and 0 sit on scan codes 79 .. 81, 75 .. 77, 71 .. 73, 82.
constexpr std::array<std::uint8_t, 10> kKeypadDigitScan = {79, 80, 81, 75, 76, 77, 71, 72, 73, 82};

constexpr PcKeyPosition plain(int scan) {
  return {static_cast<std::uint8_t>(scan), false};
}
constexpr PcKeyPosition extended(int scan) {
  return {static_cast<std::uint8_t>(scan), true};
}

bool is_keypad_digit(SDL_Scancode code) {
  return code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_0;
}

bool is_shift_or_lock_key(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

// What Shift makes of a digit or punctuation key, as on a US keyboard.
int shifted_us(int c) {
  constexpr std::string_view kPlain = "1234567890-=[]\\;',./`";
  constexpr std::string_view kShifted = "!@#$%^&*()_+{}|:\"<>?~";
  const auto at = kPlain.find(static_cast<char>(c));
  return at == std::string_view::npos ? c : static_cast<unsigned char>(kShifted[at]);
}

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

// The character of a keypad key: digits and the point only while Num Lock (or Shift
// against it) says so; otherwise the key is a cursor or editing key without one.
int keypad_character(SDL_Scancode code, std::uint8_t shift) {
  const bool shifted = (shift & (kShiftLeft | kShiftRight)) != 0;
  const bool digits = ((shift & kNumLock) != 0) != shifted;
  if (is_keypad_digit(code)) {
    return digits ? (code == SDL_SCANCODE_KP_0 ? '0' : '1' + (code - SDL_SCANCODE_KP_1))
                  : kNoCharacter;
  }
  switch (code) {
    case SDL_SCANCODE_KP_PERIOD:
      return digits ? '.' : kNoCharacter;
    case SDL_SCANCODE_KP_DIVIDE:
      return '/';
    case SDL_SCANCODE_KP_MULTIPLY:
      return '*';
    case SDL_SCANCODE_KP_MINUS:
      return '-';
    case SDL_SCANCODE_KP_PLUS:
      return '+';
    case SDL_SCANCODE_KP_ENTER:
      return kEnterCharacter;
    default:
      return kNoCharacter;
  }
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
  if (c > 32 && c < 127) return shifted ? shifted_us(c) : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7 && upper) {  // a Latin-1 small letter, made capital
    const int capital = cp437_of_latin1(c - 0x20);
    if (capital != kNoCharacter) return capital;
  }
  return c >= 128 && c <= 0xFF ? cp437_of_latin1(c) : kNoCharacter;
}

// The character a key types, from the layout's key code and the shift state.
int key_character(const SDL_Keysym& key, std::uint8_t shift) {
  if (is_keypad(key.scancode)) return keypad_character(key.scancode, shift);
  if ((shift & kAlt) != 0) return kNoCharacter;  // Alt+key: the scan code alone
  switch (key.sym) {
    case SDLK_ESCAPE:
      return kEscapeCharacter;
    case SDLK_RETURN:
      return kEnterCharacter;
    case SDLK_BACKSPACE:
      return kBackspaceCharacter;
    case SDLK_TAB:
      return (shift & (kShiftLeft | kShiftRight)) != 0 ? kNoCharacter : kTabCharacter;
    case SDLK_SPACE:
      return kSpaceCharacter;
    default:
      break;
  }
  const int character = character_of_key_code(key.sym, shift);
  if (character != kNoCharacter || key.sym < 128) return character;
  return character_of_key_code(us_key_of(key.scancode), shift);
}

}  // namespace

std::optional<PcKeyPosition> pc_key_position(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    return plain(kLetterScan[static_cast<std::size_t>(code - SDL_SCANCODE_A)]);
  }
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) return plain(2 + (code - SDL_SCANCODE_1));
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10) {
    return plain(kScanF1 + (code - SDL_SCANCODE_F1));
  }
  if (is_keypad_digit(code)) {
    return plain(kKeypadDigitScan[static_cast<std::size_t>(code - SDL_SCANCODE_KP_1)]);
  }
  switch (code) {
    case SDL_SCANCODE_ESCAPE:
      return plain(kScanEscape);
    case SDL_SCANCODE_MINUS:
      return plain(12);
    case SDL_SCANCODE_EQUALS:
      return plain(13);
    case SDL_SCANCODE_BACKSPACE:
      return plain(14);
    case SDL_SCANCODE_TAB:
      return plain(15);
    case SDL_SCANCODE_LEFTBRACKET:
      return plain(26);
    case SDL_SCANCODE_RIGHTBRACKET:
      return plain(27);
    case SDL_SCANCODE_RETURN:
      return plain(28);
    case SDL_SCANCODE_LCTRL:
      return plain(29);
    case SDL_SCANCODE_SEMICOLON:
      return plain(39);
    case SDL_SCANCODE_APOSTROPHE:
      return plain(40);
    case SDL_SCANCODE_GRAVE:
      return plain(41);
    case SDL_SCANCODE_LSHIFT:
      return plain(42);
    case SDL_SCANCODE_BACKSLASH:
      return plain(43);
    case SDL_SCANCODE_NONUSHASH:
      return plain(43);  // the ISO key beside Enter
    case SDL_SCANCODE_COMMA:
      return plain(51);
    case SDL_SCANCODE_PERIOD:
      return plain(52);
    case SDL_SCANCODE_SLASH:
      return plain(53);
    case SDL_SCANCODE_RSHIFT:
      return plain(54);
    case SDL_SCANCODE_KP_MULTIPLY:
      return plain(55);
    case SDL_SCANCODE_LALT:
      return plain(56);
    case SDL_SCANCODE_SPACE:
      return plain(57);
    case SDL_SCANCODE_CAPSLOCK:
      return plain(58);
    case SDL_SCANCODE_NUMLOCKCLEAR:
      return plain(69);
    case SDL_SCANCODE_SCROLLLOCK:
      return plain(70);
    case SDL_SCANCODE_KP_MINUS:
      return plain(74);
    case SDL_SCANCODE_KP_PLUS:
      return plain(78);
    case SDL_SCANCODE_KP_PERIOD:
      return plain(83);
    case SDL_SCANCODE_NONUSBACKSLASH:
      return plain(86);  // the ISO key beside left Shift
    case SDL_SCANCODE_F11:
      return plain(87);
    case SDL_SCANCODE_F12:
      return plain(88);
    // The keys an enhanced keyboard sends with the extended prefix.
    case SDL_SCANCODE_KP_ENTER:
      return extended(28);
    case SDL_SCANCODE_RCTRL:
      return extended(29);
    case SDL_SCANCODE_KP_DIVIDE:
      return extended(53);
    case SDL_SCANCODE_PRINTSCREEN:
      return extended(55);
    case SDL_SCANCODE_RALT:
      return extended(56);
    case SDL_SCANCODE_HOME:
      return extended(71);
    case SDL_SCANCODE_UP:
      return extended(kScanUp);
    case SDL_SCANCODE_PAGEUP:
      return extended(73);
    case SDL_SCANCODE_LEFT:
      return extended(kScanLeft);
    case SDL_SCANCODE_RIGHT:
      return extended(kScanRight);
    case SDL_SCANCODE_END:
      return extended(79);
    case SDL_SCANCODE_DOWN:
      return extended(kScanDown);
    case SDL_SCANCODE_PAGEDOWN:
      return extended(81);
    case SDL_SCANCODE_INSERT:
      return extended(82);
    case SDL_SCANCODE_DELETE:
      return extended(83);
    default:
      return std::nullopt;
  }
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

std::optional<KeyPress> pc_key_press(const SDL_Keysym& key) {
  if (is_shift_or_lock_key(key.scancode)) return std::nullopt;
  const auto position = pc_key_position(key.scancode);
  if (!position) return std::nullopt;
  const std::uint8_t shift = pc_shift_state(key.mod);
  KeyPress press;
  press.scan = position->scan;
  press.shift = position->extended ? static_cast<std::uint8_t>(shift | kExtended) : shift;
  // The separate cursor block and the other extended editing keys type nothing.
  const bool editing_key = position->extended && !is_keypad(key.scancode);
  press.character = editing_key ? kNoCharacter : key_character(key, shift);
  return press;
}

bool is_fullscreen_toggle(const SDL_Keysym& key) {
  if (key.scancode == SDL_SCANCODE_F11) return true;
  const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
  return enter && (key.mod & KMOD_ALT) != 0;
}

}  // namespace lh
