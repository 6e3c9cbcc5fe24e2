#include "backends/live/key_press.h"

#include "backends/live/arrow_block.h"
#include "platform/cp437.h"

namespace lh {

namespace {

bool shifted(std::uint8_t shift) {
  return (shift & (kShiftLeft | kShiftRight)) != 0;
}

// The character a key types, by the PC's rules around the layout's character.
int key_character(PcKeyPosition key, std::uint8_t shift, std::optional<char32_t> typed) {
  if (is_keypad_key(key)) return keypad_character(key, shift);
  if (key.extended || (shift & kAlt) != 0) return kNoCharacter;  // Alt+key: the scan code alone
  switch (key.scan) {
    case kScanEscape:
      return kCharEscape;
    case kScanEnter:
      return kCharEnter;
    case kScanBackspace:
      return kCharBackspace;
    case kScanTab:
      return shifted(shift) ? kNoCharacter : kCharTab;
    case kScanSpace:
      return kCharSpace;
    default:
      break;
  }
  const char us = us_character_at(key.scan);  // what the key types on the US layout
  const bool us_letter = us >= 'a' && us <= 'z';
  if ((shift & kCtrl) != 0) {
    // Ctrl+A is 1 .. Ctrl+Z is 26, by the layout's letter, or by the key's US letter
    // where the layout's is one the PC lacks.
    char32_t letter = typed.value_or(0);
    if (letter >= 'A' && letter <= 'Z') letter += 'a' - 'A';
    if ((!typed || *typed >= 128) && us_letter) letter = static_cast<char32_t>(us);
    return letter >= 'a' && letter <= 'z' ? static_cast<int>(letter - 'a' + 1) : kNoCharacter;
  }
  if (!typed || *typed == 127 || *typed < ' ') return kNoCharacter;
  if (*typed < 127) return static_cast<int>(*typed);
  if (const auto character = cp437_of_unicode(*typed)) return *character;
  // A character code page 437 lacks (a Cyrillic letter, say): a letter or digit key
  // types its US one, so that it still does something.
  if (us_letter) {
    const bool upper = shifted(shift) != ((shift & kCapsLock) != 0);
    return upper ? us - 'a' + 'A' : us;
  }
  if (us >= '0' && us <= '9') return static_cast<unsigned char>(shifted(shift) ? us_shifted(us) : us);
  return kNoCharacter;
}

}  // namespace

std::uint8_t pc_shift_byte(const HostShiftState& state) {
  std::uint8_t shift = 0;
  if (state.shift_right) shift |= kShiftRight;
  if (state.shift_left) shift |= kShiftLeft;
  if (state.ctrl) shift |= kCtrl;
  if (state.alt) shift |= kAlt;
  if (state.num_lock) shift |= kNumLock;
  if (state.caps_lock) shift |= kCapsLock;
  return shift;
}

std::optional<KeyPress> pc_key_press(std::optional<PcKeyPosition> position, std::uint8_t shift,
                                     std::optional<char32_t> typed, bool arrows_as_keypad) {
  if (!position || is_shift_or_lock_key(*position)) return std::nullopt;
  KeyPress press;
  press.scan = position->scan;
  const bool extended = arrow_block_position(*position, arrows_as_keypad).extended;
  press.shift = extended ? static_cast<std::uint8_t>(shift | kExtended) : shift;
  press.character = key_character(*position, shift, typed);
  return press;
}

}  // namespace lh
