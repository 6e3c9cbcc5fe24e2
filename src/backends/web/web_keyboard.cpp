#include "backends/web/web_keyboard.h"

#include <array>

#include "backends/live/arrow_block.h"
#include "platform/cp437.h"
#include "platform/pc_keyboard.h"

namespace lh {

namespace {

constexpr int kFirstNonAscii = 128;

struct CodePosition {
  std::string_view code;  // KeyboardEvent.code
  PcKeyPosition position;
};

// The keys outside the runs of letters, digits, F1 to F10 and keypad digits.
constexpr auto kPositionOfCode = std::to_array<CodePosition>({
    {"Escape", plain_key(kScanEscape)},
    {"Minus", us_key_at('-')},
    {"Equal", us_key_at('=')},
    {"Backspace", plain_key(kScanBackspace)},
    {"Tab", plain_key(kScanTab)},
    {"BracketLeft", us_key_at('[')},
    {"BracketRight", us_key_at(']')},
    {"Enter", plain_key(kScanEnter)},
    {"ControlLeft", plain_key(kScanLeftCtrl)},
    {"Semicolon", us_key_at(';')},
    {"Quote", us_key_at('\'')},
    {"Backquote", us_key_at('`')},
    {"ShiftLeft", plain_key(kScanLeftShift)},
    {"Backslash", us_key_at('\\')},
    {"IntlHash", us_key_at('\\')},  // the ISO key beside Enter
    {"Comma", us_key_at(',')},
    {"Period", us_key_at('.')},
    {"Slash", us_key_at('/')},
    {"ShiftRight", plain_key(kScanRightShift)},
    {"NumpadMultiply", plain_key(kScanKeypadStar)},
    {"AltLeft", plain_key(kScanLeftAlt)},
    {"Space", plain_key(kScanSpace)},
    {"CapsLock", plain_key(kScanCapsLock)},
    {"NumLock", plain_key(kScanNumLock)},
    {"ScrollLock", plain_key(kScanScrollLock)},
    {"NumpadSubtract", plain_key(kScanKeypadMinus)},
    {"NumpadAdd", plain_key(kScanKeypadPlus)},
    {"NumpadDecimal", plain_key(kScanDelete)},
    {"IntlBackslash", plain_key(kScanIsoBackslash)},
    {"F11", plain_key(kScanF11)},
    {"F12", plain_key(kScanF12)},
    // The keys an enhanced keyboard sends with the extended prefix.
    {"NumpadEnter", prefixed_key(kScanEnter)},
    {"ControlRight", prefixed_key(kScanLeftCtrl)},
    {"NumpadDivide", prefixed_key(us_key_at('/').scan)},
    {"PrintScreen", prefixed_key(kScanKeypadStar)},
    {"AltRight", prefixed_key(kScanLeftAlt)},
    {"Home", prefixed_key(kScanHome)},
    {"ArrowUp", prefixed_key(kScanUp)},
    {"PageUp", prefixed_key(kScanPageUp)},
    {"ArrowLeft", prefixed_key(kScanLeft)},
    {"ArrowRight", prefixed_key(kScanRight)},
    {"End", prefixed_key(kScanEnd)},
    {"ArrowDown", prefixed_key(kScanDown)},
    {"PageDown", prefixed_key(kScanPageDown)},
    {"Insert", prefixed_key(kScanInsert)},
    {"Delete", prefixed_key(kScanDelete)},
});

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The one character after a prefix ("KeyA", "Digit7", "Numpad7"), or 0.
char suffix_after(std::string_view code, std::string_view prefix) {
  return code.size() == prefix.size() + 1 && starts_with(code, prefix) ? code.back() : '\0';
}

// The PC position of a physical key; nothing for keys the PC keyboard lacks.
std::optional<PcKeyPosition> pc_key_of(std::string_view code) {
  if (const char letter = suffix_after(code, "Key"); letter >= 'A' && letter <= 'Z') {
    return us_key_at(static_cast<char>(letter - 'A' + 'a'));
  }
  if (const char digit = suffix_after(code, "Digit"); digit >= '0' && digit <= '9') {
    return us_key_at(digit);
  }
  if (const char digit = suffix_after(code, "Numpad"); digit >= '0' && digit <= '9') {
    // kKeypadDigitScans runs from keypad 1 to 9, then 0.
    return plain_key(kKeypadDigitScans[static_cast<std::size_t>(digit == '0' ? 9 : digit - '1')]);
  }
  if (const char key = suffix_after(code, "F"); key >= '1' && key <= '9') {
    return plain_key(static_cast<std::uint8_t>(kScanF1 + (key - '1')));
  }
  if (code == "F10") return plain_key(kScanF10);
  for (const auto& [name, position] : kPositionOfCode) {
    if (name == code) return position;
  }
  return std::nullopt;
}

// The one Unicode code point of a UTF-8 text, or -1 when it holds none or several (a
// key name such as "Shift" or "Dead").
int single_code_point(std::string_view text) {
  if (text.empty()) return -1;
  const auto first = static_cast<unsigned char>(text[0]);
  std::size_t length = 1;
  int point = first;
  if (first >= 0xF0) {
    length = 4;
    point = first & 0x07;
  } else if (first >= 0xE0) {
    length = 3;
    point = first & 0x0F;
  } else if (first >= 0xC0) {
    length = 2;
    point = first & 0x1F;
  } else if (first >= 0x80) {
    return -1;
  }
  if (text.size() != length) return -1;
  for (std::size_t i = 1; i < length; ++i) {
    point = (point << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  }
  return point;
}

// The character the layout gives a key, as the browser reports it (Shift and Caps
// Lock already applied), in code page 437.
int layout_character(const WebKeyEvent& event, bool shifted) {
  if (event.key == "Escape") return kCharEscape;
  if (event.key == "Enter") return kCharEnter;
  if (event.key == "Backspace") return kCharBackspace;
  if (event.key == "Tab") return shifted ? kNoCharacter : kCharTab;
  const char letter = suffix_after(event.code, "Key");  // the key's US letter, or 0
  const bool letter_key = letter >= 'A' && letter <= 'Z';
  int point = single_code_point(event.key);
  if (event.ctrl) {
    // Ctrl+A is 1 .. Ctrl+Z is 26, by the layout's letter or else the key's US one.
    if (point >= 'A' && point <= 'Z') point += 'a' - 'A';
    if (!(point >= 'a' && point <= 'z') && letter_key) point = letter - 'A' + 'a';
    return point >= 'a' && point <= 'z' ? point - 'a' + 1 : kNoCharacter;
  }
  if (point >= ' ' && point < 127) return point;
  if (point >= kFirstNonAscii) {
    if (const auto character = cp437_of_unicode(static_cast<char32_t>(point))) return *character;
  }
  // A character code page 437 lacks (a Cyrillic letter, say): the key still types its
  // letter of the US layout.
  if (letter_key && point >= kFirstNonAscii) {
    const bool upper = shifted != event.caps_lock;
    return letter - 'A' + (upper ? 'A' : 'a');
  }
  return kNoCharacter;
}

}  // namespace

std::optional<KeyPress> pc_key_press(const WebKeyEvent& event, bool arrows_as_keypad) {
  const auto position = pc_key_of(event.code);
  if (!position || is_shift_or_lock_key(*position)) return std::nullopt;
  std::uint8_t shift = 0;
  // Either Shift key sets its own bit; the traps treat the two alike.
  if (event.shift_right) shift |= kShiftRight;
  if (event.shift_left) shift |= kShiftLeft;
  if (event.ctrl) shift |= kCtrl;
  if (event.alt) shift |= kAlt;
  if (event.num_lock) shift |= kNumLock;
  if (event.caps_lock) shift |= kCapsLock;
  const bool shifted = event.shift_left || event.shift_right;
  KeyPress press;
  press.scan = position->scan;
  const bool extended = arrow_block_position(*position, arrows_as_keypad).extended;
  press.shift = extended ? static_cast<std::uint8_t>(shift | kExtended) : shift;
  if (starts_with(event.code, "Numpad")) {
    press.character = keypad_character(*position, shift);
  } else if (position->extended || event.alt) {
    // The separate cursor block and the other extended keys type nothing, and
    // Alt+key gives the scan code alone.
    press.character = kNoCharacter;
  } else {
    press.character = layout_character(event, shifted);
  }
  return press;
}

bool is_pause_key(const WebKeyEvent& event) {
  return event.code == "Pause";
}

}  // namespace lh
