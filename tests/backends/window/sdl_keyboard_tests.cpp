/*
 * Checks how SDL key events become PC key presses: a scan code, a byte of shift and lock state,
 * and a character or -1. A table of key events runs through pc_key_press, and a second table
 * checks bare key positions through pc_key_position. Further tests cover keys that must give no
 * press and the keys that toggle full screen. The last test feeds mapped presses into KeyTraps in
 * sequence, so its counters and the keyboard buffer carry over from one step to the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "backends/window/sdl_keyboard.h"
#include "platform/key_traps.h"

namespace lh {
namespace {

// Starts from a zeroed struct, so fields not set here are zero rather than stray stack bytes. With
// no mod given, the event has neither shift nor lock state.
SDL_Keysym keysym(SDL_Scancode scancode, SDL_Keycode sym, std::uint16_t mod = KMOD_NONE) {
  SDL_Keysym key{};
  key.scancode = scancode;
  key.sym = sym;
  key.mod = mod;
  return key;
}

// One key event and the press it must give. The character is an int because -1 stands for a key
// that types nothing, which must stay distinct from the codes 0 to 255.
struct KeyCase {
  const char* name;
  SDL_Keysym key;
  std::uint8_t scan;
  std::uint8_t shift;
  int character;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of KeyCase.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name;
}

class PcKeyPress : public testing::TestWithParam<KeyCase> {};

TEST_P(PcKeyPress, GivesThePcScanCodeShiftStateAndCharacter) {
  // The parameter is bound by reference, and the ASSERT must come before the fields are read,
  // since dereferencing an empty optional is undefined.
  const KeyCase& c = GetParam();
  const auto press = pc_key_press(c.key);
  ASSERT_TRUE(press.has_value());
  EXPECT_EQ(press->scan, c.scan);
  EXPECT_EQ(press->shift, c.shift);
  EXPECT_EQ(press->character, c.character);
}

constexpr std::uint8_t kKeypadUp = 72;  // also the cursor block's Up, with the prefix

// The shift byte and the character are checked separately: Shift with Caps Lock on N cancels out
// to 'n', yet both bits stay set in the byte. Ctrl turns C into 3, its place in the alphabet,
// while Alt leaves X with its scan code and no character.
INSTANTIATE_TEST_SUITE_P(
    Keys, PcKeyPress,
    testing::Values(
        KeyCase{"escape", keysym(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), 1, 0, 27},
        KeyCase{"escape_num_lock", keysym(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NUM), 1, kNumLock,
                27},
        KeyCase{"letter", keysym(SDL_SCANCODE_Y, SDLK_y), 21, 0, 'y'},
        KeyCase{"letter_left_shift", keysym(SDL_SCANCODE_Y, SDLK_y, KMOD_LSHIFT), 21, kShiftLeft,
                'Y'},
        KeyCase{"letter_caps_lock", keysym(SDL_SCANCODE_N, SDLK_n, KMOD_CAPS), 49, kCapsLock, 'N'},
        KeyCase{"letter_shift_and_caps", keysym(SDL_SCANCODE_N, SDLK_n, KMOD_RSHIFT | KMOD_CAPS),
                49, kShiftRight | kCapsLock, 'n'},
        KeyCase{"letter_ctrl", keysym(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL), 46, kCtrl, 3},
        KeyCase{"letter_alt", keysym(SDL_SCANCODE_X, SDLK_x, KMOD_LALT), 45, kAlt, -1},
        // An AZERTY keyboard: the key in the Q place types "a" but keeps its scan code.
        KeyCase{"layout_character_position_scan", keysym(SDL_SCANCODE_Q, SDLK_a), 16, 0, 'a'},
        KeyCase{"digit_shifted_us_style", keysym(SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT), 2,
                kShiftLeft, '!'},
        KeyCase{"zero", keysym(SDL_SCANCODE_0, SDLK_0), 11, 0, '0'},
        KeyCase{"slash_shifted", keysym(SDL_SCANCODE_SLASH, SDLK_SLASH, KMOD_RSHIFT), 53,
                kShiftRight, '?'},
        KeyCase{"enter", keysym(SDL_SCANCODE_RETURN, SDLK_RETURN), 28, 0, 13},
        KeyCase{"space", keysym(SDL_SCANCODE_SPACE, SDLK_SPACE), 57, 0, 32},
        KeyCase{"backspace", keysym(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), 14, 0, 8},
        KeyCase{"f1", keysym(SDL_SCANCODE_F1, SDLK_F1), 59, 0, -1},
        KeyCase{"f10", keysym(SDL_SCANCODE_F10, SDLK_F10), 68, 0, -1},
        KeyCase{"keypad_8_cursor", keysym(SDL_SCANCODE_KP_8, SDLK_KP_8), kKeypadUp, 0, -1},
        KeyCase{"keypad_8_num_lock", keysym(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), kKeypadUp,
                kNumLock, '8'},
        KeyCase{"keypad_4", keysym(SDL_SCANCODE_KP_4, SDLK_KP_4), 75, 0, -1},
        KeyCase{"keypad_6", keysym(SDL_SCANCODE_KP_6, SDLK_KP_6), 77, 0, -1},
        KeyCase{"keypad_2", keysym(SDL_SCANCODE_KP_2, SDLK_KP_2), 80, 0, -1},
        KeyCase{"keypad_0_num_lock", keysym(SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM), 82, kNumLock,
                '0'},
        KeyCase{"keypad_enter", keysym(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), 28, kExtended, 13},
        KeyCase{"cursor_block_up", keysym(SDL_SCANCODE_UP, SDLK_UP), kKeypadUp, kExtended, -1},
        KeyCase{"cursor_block_left_num_lock", keysym(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NUM), 75,
                kExtended | kNumLock, -1},
        KeyCase{"cursor_block_right", keysym(SDL_SCANCODE_RIGHT, SDLK_RIGHT), 77, kExtended, -1},
        KeyCase{"cursor_block_down", keysym(SDL_SCANCODE_DOWN, SDLK_DOWN), 80, kExtended, -1},
        // A layout character code page 437 has (o with diaeresis), made capital by Shift.
        KeyCase{"latin1_letter", keysym(SDL_SCANCODE_SEMICOLON, 0xF6), 39, 0, 148},
        KeyCase{"latin1_letter_shifted", keysym(SDL_SCANCODE_SEMICOLON, 0xF6, KMOD_LSHIFT), 39,
                kShiftLeft, 153},
        // A Cyrillic letter: code page 437 lacks it, so the key types its US letter.
        KeyCase{"letter_outside_code_page", keysym(SDL_SCANCODE_Y, 0x43D), 21, 0, 'y'}),
    [](const testing::TestParamInfo<KeyCase>& param_info) {
      // GoogleTest appends this to the test's name, so row names must be unique and made of
      // letters, digits and underscores only.
      return std::string(param_info.param.name);
    });

// Physical keys beyond those the presses above try, where a wrong row of the table
// would go unnoticed: the ISO keys, the keypad's own codes and the prefixed ones.
TEST(PcKeyPosition, PunctuationIsoKeypadAndPrefixedKeys) {
  // The extended flag is what tells some pairs apart: keypad 7 and Home are both 71, and keypad
  // period and Delete are both 83. The two keys expected at 43 share the same position without a
  // prefix.
  const struct {
    SDL_Scancode code;
    std::uint8_t scan;
    bool extended;
  } cases[] = {
      {SDL_SCANCODE_GRAVE, 41, false},        {SDL_SCANCODE_BACKSLASH, 43, false},
      {SDL_SCANCODE_NONUSHASH, 43, false},    {SDL_SCANCODE_NONUSBACKSLASH, 86, false},
      {SDL_SCANCODE_RIGHTBRACKET, 27, false}, {SDL_SCANCODE_APOSTROPHE, 40, false},
      {SDL_SCANCODE_KP_7, 71, false},         {SDL_SCANCODE_KP_5, 76, false},
      {SDL_SCANCODE_KP_PERIOD, 83, false},    {SDL_SCANCODE_KP_MINUS, 74, false},
      {SDL_SCANCODE_F12, 88, false},          {SDL_SCANCODE_KP_DIVIDE, 53, true},
      {SDL_SCANCODE_PRINTSCREEN, 55, true},   {SDL_SCANCODE_HOME, 71, true},
      {SDL_SCANCODE_DELETE, 83, true},        {SDL_SCANCODE_RALT, 56, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.code));
    const auto position = pc_key_position(c.code);
    ASSERT_TRUE(position.has_value());
    EXPECT_EQ(position->scan, c.scan);
    EXPECT_EQ(position->extended, c.extended);
  }
}

TEST(PcKeyPressOf, ShiftAndLockKeysAndKeysThePcLacksArriveAsNothing) {
  // All are sent with the same unknown keycode and no modifiers, so the scancode is the only thing
  // that differs between them.
  for (const SDL_Scancode code :
       {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT, SDL_SCANCODE_CAPSLOCK,
        SDL_SCANCODE_NUMLOCKCLEAR, SDL_SCANCODE_LGUI, SDL_SCANCODE_AUDIOPLAY}) {
    SCOPED_TRACE(SDL_GetScancodeName(code));
    EXPECT_FALSE(pc_key_press(keysym(code, SDLK_UNKNOWN)).has_value());
  }
}

TEST(FullscreenToggle, IsAltEnterOrF11Only) {
  // Either Alt works with either Enter, and F11 needs no modifier. Enter alone and Alt with
  // another key must stay ordinary keys.
  EXPECT_TRUE(is_fullscreen_toggle(keysym(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)));
  EXPECT_TRUE(is_fullscreen_toggle(keysym(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT)));
  EXPECT_TRUE(is_fullscreen_toggle(keysym(SDL_SCANCODE_F11, SDLK_F11)));
  EXPECT_FALSE(is_fullscreen_toggle(keysym(SDL_SCANCODE_RETURN, SDLK_RETURN)));
  EXPECT_FALSE(is_fullscreen_toggle(keysym(SDL_SCANCODE_X, SDLK_x, KMOD_LALT)));
}

// The mapping as the key traps see it: the keypad's cursor keys fire the cursor traps,
// the separate cursor block and a locked Escape reach the keyboard buffer instead.
TEST(PcKeyPressIntoKeyTraps, KeypadFiresTheCursorTrapsAndTheCursorBlockIsBuffered) {
  KeyTraps traps;
  int ups = 0;
  int escapes = 0;
  // The first byte is the shift state, here none, and the second the scan code. The string is
  // built from a character list because a plain C string would end at the leading zero.
  traps.define_trap_key(kTrapEscape, std::string{'\0', static_cast<char>(kScanEscape)});
  traps.enable_trap(kTrapEscape);
  traps.set_trap_handler(kTrapEscape, [&escapes] { ++escapes; });
  traps.enable_trap(kTrapUp);
  traps.set_trap_handler(kTrapUp, [&ups] { ++ups; });

  // Num Lock gives this press the character '8', but the trap still fires and consumes it, so
  // nothing reaches the buffer.
  traps.key_arrival(*pc_key_press(keysym(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM)));
  traps.poll_events();
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(traps.poll_key(), "");

  // Same scan code 72, but with the extended bit, so the count stays at 1. The key waits in the
  // buffer as two bytes, a zero and the scan code, because it has no character.
  traps.key_arrival(*pc_key_press(keysym(SDL_SCANCODE_UP, SDLK_UP)));
  traps.poll_events();
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(traps.poll_key(), std::string({'\0', static_cast<char>(kKeypadUp)}));

  // Shift makes the state byte differ from the zero the trap was defined with, so Escape is
  // buffered as its character, 27.
  traps.key_arrival(*pc_key_press(keysym(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_LSHIFT)));
  traps.poll_events();
  EXPECT_EQ(escapes, 0);
  EXPECT_EQ(traps.poll_key(), "\x1b");

  // Without modifiers the state byte is zero again and matches the definition, so the trap fires.
  traps.key_arrival(*pc_key_press(keysym(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)));
  traps.poll_events();
  EXPECT_EQ(escapes, 1);

  // The player's choice: the arrow block fires the cursor traps as the keypad does.
  KeyboardMap keypad_arrows;
  // Num Lock is on for this press too, and the count still goes from 1 to 2 with nothing buffered,
  // unlike the same key through pc_key_press above.
  keypad_arrows.set_arrows_as_keypad(true);
  traps.key_arrival(*keypad_arrows.press_of(keysym(SDL_SCANCODE_UP, SDLK_UP, KMOD_NUM)));
  traps.poll_events();
  EXPECT_EQ(ups, 2);
  EXPECT_EQ(traps.poll_key(), "");
}

}  // namespace
}  // namespace lh
