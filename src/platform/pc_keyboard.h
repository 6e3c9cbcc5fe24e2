// The PC keyboard the game was written for: the BIOS shift-state bits, the set 1 scan
// codes, and the characters of the US layout's keys with and without Shift. Back ends
// translate their own keys into these; the simulator spells key presses with them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lh {

// Shift-state bits of a key's identity.
constexpr std::uint8_t kShiftRight = 0x01;
constexpr std::uint8_t kShiftLeft = 0x02;
constexpr std::uint8_t kCtrl = 0x04;
constexpr std::uint8_t kAlt = 0x08;
constexpr std::uint8_t kScrollLock = 0x10;  // not part of a key's identity
constexpr std::uint8_t kNumLock = 0x20;
constexpr std::uint8_t kCapsLock = 0x40;
constexpr std::uint8_t kExtended = 0x80;  // the separate cursor block of an enhanced keyboard

// Set 1 scan codes of the keys without a character of their own, and of Escape,
// Backspace, Tab, Enter and the space bar; the printable keys' codes are in kUsKeyRows
// below. A key of an enhanced keyboard that sends the same code with the extended
// prefix (kExtended) is named beside it.
constexpr std::uint8_t kScanEscape = 1;
constexpr std::uint8_t kScanBackspace = 14;
constexpr std::uint8_t kScanTab = 15;
constexpr std::uint8_t kScanEnter = 28;     // prefixed: the keypad's Enter
constexpr std::uint8_t kScanLeftCtrl = 29;  // prefixed: right Ctrl
constexpr std::uint8_t kScanLeftShift = 42;
constexpr std::uint8_t kScanRightShift = 54;
constexpr std::uint8_t kScanKeypadStar = 55;  // prefixed: Print Screen
constexpr std::uint8_t kScanLeftAlt = 56;     // prefixed: right Alt
constexpr std::uint8_t kScanSpace = 57;
constexpr std::uint8_t kScanCapsLock = 58;
constexpr std::uint8_t kScanF1 = 59;  // F1 to F10 are 59 to 68
constexpr std::uint8_t kScanF10 = 68;
constexpr std::uint8_t kScanNumLock = 69;
constexpr std::uint8_t kScanScrollLock = 70;
constexpr std::uint8_t kScanIsoBackslash = 86;  // the ISO keyboard's key beside left Shift
constexpr std::uint8_t kScanF11 = 87;
constexpr std::uint8_t kScanF12 = 88;

// The numeric keypad, 71 to 83 in the order 7 8 9 - 4 5 6 + 1 2 3 0 . : without Num
// Lock its digits are the cursor and editing keys they are named after, and the
// enhanced keyboard's separate cursor block sends the same codes prefixed.
constexpr std::uint8_t kScanHome = 71;
constexpr std::uint8_t kScanUp = 72;
constexpr std::uint8_t kScanPageUp = 73;
constexpr std::uint8_t kScanKeypadMinus = 74;
constexpr std::uint8_t kScanLeft = 75;
constexpr std::uint8_t kScanKeypadFive = 76;
constexpr std::uint8_t kScanRight = 77;
constexpr std::uint8_t kScanKeypadPlus = 78;
constexpr std::uint8_t kScanEnd = 79;
constexpr std::uint8_t kScanDown = 80;
constexpr std::uint8_t kScanPageDown = 81;
constexpr std::uint8_t kScanInsert = 82;
constexpr std::uint8_t kScanDelete = 83;  // the keypad's "."

// The keypad's digits 1 to 9 and 0, by the keys that share their codes.
constexpr std::array<std::uint8_t, 10> kKeypadDigitScans = {
    kScanEnd,   kScanDown, kScanPageDown, kScanLeft,   kScanKeypadFive,
    kScanRight, kScanHome, kScanUp,       kScanPageUp, kScanInsert};

// The characters of the keys that have one without the layout's help.
constexpr int kNoCharacter = -1;  // a key that reaches the buffer as 0 + scan code
constexpr int kCharBackspace = 8;
constexpr int kCharTab = 9;
constexpr int kCharEnter = 13;
constexpr int kCharEscape = 27;
constexpr int kCharSpace = 32;

// One key press or automatic repeat as a back end reports it: the key, the
// shift state of the moment and the character the layout gives it.
struct KeyPress {
  std::uint8_t scan = 0;         // PC scan code
  std::uint8_t shift = 0;        // shift-state byte, bit 7 for the extended prefix
  int character = kNoCharacter;  // code page 437 character, if the key has one
  bool operator==(const KeyPress&) const = default;
};

// One row of the US layout's printable keys: the scan code of its first key and the
// characters its keys type without and with Shift, key by key.
struct UsKeyRow {
  std::uint8_t first_scan;
  std::string_view plain;
  std::string_view shifted;
};

// From the digits down, and the space bar. Backslash (43) sits above Enter on a US
// keyboard, beside it on an ISO one, but its code comes just before the Z row's.
constexpr std::array<UsKeyRow, 5> kUsKeyRows{{
    {2, "1234567890-=", "!@#$%^&*()_+"},
    {16, "qwertyuiop[]", "QWERTYUIOP{}"},
    {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    {kScanSpace, " ", " "},
}};

// The key that types a character on the US layout, and whether it takes Shift.
struct UsKey {
  std::uint8_t scan = 0;
  bool shifted = false;
};

constexpr std::optional<UsKey> us_key_typing(char c) {
  for (const UsKeyRow& row : kUsKeyRows) {
    if (const auto at = row.plain.find(c); at != std::string_view::npos) {
      return UsKey{static_cast<std::uint8_t>(row.first_scan + at), false};
    }
    if (const auto at = row.shifted.find(c); at != std::string_view::npos) {
      return UsKey{static_cast<std::uint8_t>(row.first_scan + at), true};
    }
  }
  return std::nullopt;
}

// What Shift makes of a key's unshifted character on the US layout; any other
// character stays as it is.
constexpr char us_shifted(char plain) {
  for (const UsKeyRow& row : kUsKeyRows) {
    if (const auto at = row.plain.find(plain); at != std::string_view::npos) {
      return row.shifted[at];
    }
  }
  return plain;
}

// Where a physical key sits on the PC keyboard: its set 1 scan code and whether it
// comes with the extended prefix (the separate cursor block, right Ctrl and Alt, ...).
// Each back end maps its own names of the keys onto these.
struct PcKeyPosition {
  std::uint8_t scan = 0;
  bool extended = false;
};

constexpr PcKeyPosition plain_key(std::uint8_t scan) {
  return {scan, false};
}
constexpr PcKeyPosition prefixed_key(std::uint8_t scan) {
  return {scan, true};
}
// The key in the place of a character of the US layout, after which SDL and the
// browser name their keys. (value() throws, so a character the layout lacks fails to
// compile.)
constexpr PcKeyPosition us_key_at(char c) {
  return plain_key(us_key_typing(c).value().scan);
}

// What the key at `scan` types on the US layout without Shift; '\0' for none.
constexpr char us_character_at(std::uint8_t scan) {
  for (const UsKeyRow& row : kUsKeyRows) {
    if (scan >= row.first_scan && scan < row.first_scan + row.plain.size()) {
      return row.plain[scan - row.first_scan];
    }
  }
  return '\0';
}

// The keys of the numeric keypad: its digits and point, its operators and its Enter.
constexpr bool is_keypad_key(PcKeyPosition key) {
  if (key.extended) return key.scan == kScanEnter || key.scan == us_key_at('/').scan;
  return key.scan == kScanKeypadStar || (key.scan >= kScanHome && key.scan <= kScanDelete);
}

// The shift and lock keys (either Shift, Ctrl or Alt, and the three locks): they change
// the shift state and never reach the keyboard buffer themselves.
constexpr bool is_shift_or_lock_key(PcKeyPosition key) {
  switch (key.scan) {
    case kScanLeftShift:
    case kScanRightShift:
    case kScanLeftCtrl:
    case kScanLeftAlt:
    case kScanCapsLock:
    case kScanNumLock:
    case kScanScrollLock:
      return true;
    default:
      return false;
  }
}

// The character of a key of the numeric keypad under the shift state: its digits and
// point only while Num Lock (or Shift against it) says so, otherwise they are the cursor
// and editing keys they are named after and type none; its operators and Enter always
// type theirs. None for any other key.
constexpr int keypad_character(PcKeyPosition key, std::uint8_t shift) {
  const bool shifted = (shift & (kShiftLeft | kShiftRight)) != 0;
  const bool digits = ((shift & kNumLock) != 0) != shifted;
  if (key.extended) {
    if (key.scan == kScanEnter) return kCharEnter;
    if (key.scan == us_key_at('/').scan) return '/';
    return kNoCharacter;
  }
  for (std::size_t at = 0; at < kKeypadDigitScans.size(); ++at) {
    if (kKeypadDigitScans[at] == key.scan) return digits ? "1234567890"[at] : kNoCharacter;
  }
  switch (key.scan) {
    case kScanDelete:
      return digits ? '.' : kNoCharacter;
    case kScanKeypadStar:
      return '*';
    case kScanKeypadMinus:
      return '-';
    case kScanKeypadPlus:
      return '+';
    default:
      return kNoCharacter;
  }
}

}  // namespace lh
