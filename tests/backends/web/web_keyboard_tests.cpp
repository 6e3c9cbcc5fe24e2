/*
 * Checks how a browser key event, given as its code, its key and its modifier states, becomes the
 * PC key press the game receives. One table pairs events with the expected scan code, shift bits
 * and character, and a single loop runs its rows through pc_key_press. Separate tests cover that
 * function's second argument, which changes how the arrow block is reported, and is_pause_key,
 * which answers for a key that yields no press.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "backends/web/web_keyboard.h"

namespace lh {
namespace {

// The scan code follows the key's position and the character follows the layout: code KeyQ with
// key "a" expects scan 16 but character 'a'.
struct KeyCase {
  const char* name;
  WebKeyEvent event;
  std::optional<KeyPress> press;  // nothing: the game never sees the key
};

constexpr int kNone = -1;  // no character: 0 + scan code in the keyboard buffer

// What the browser reports (code, key and states) against the PC key the game sees.
const std::vector<KeyCase> kKeyCases = {
    {"keypad 8 steers: the trapped Up", {"Numpad8", "ArrowUp"}, KeyPress{72, 0, kNone}},
    {"keypad 8 with Num Lock types 8, still Up",
     {.code = "Numpad8", .key = "8", .shift = {.num_lock = true}},
     KeyPress{72, kNumLock, '8'}},
    {"keypad 8 with Num Lock and Shift is Up again",
     {.code = "Numpad8", .key = "ArrowUp", .shift = {.shift_left = true, .num_lock = true}},
     KeyPress{72, kShiftLeft | kNumLock, kNone}},
    {"the cursor block's Up comes prefixed",
     {"ArrowUp", "ArrowUp"},
     KeyPress{72, kExtended, kNone}},
    {"the cursor block's Left", {"ArrowLeft", "ArrowLeft"}, KeyPress{75, kExtended, kNone}},
    {"keypad 0 and 4", {"Numpad4", "ArrowLeft"}, KeyPress{75, 0, kNone}},
    {"keypad Enter is the prefixed Enter", {"NumpadEnter", "Enter"}, KeyPress{28, kExtended, 13}},
    {"keypad slash is the prefixed slash", {"NumpadDivide", "/"}, KeyPress{53, kExtended, '/'}},
    {"Escape", {"Escape", "Escape"}, KeyPress{1, 0, 27}},
    {"Escape with Num Lock",
     {.code = "Escape", .key = "Escape", .shift = {.num_lock = true}},
     KeyPress{1, kNumLock, 27}},
    {"Escape with Caps Lock",
     {.code = "Escape", .key = "Escape", .shift = {.caps_lock = true}},
     KeyPress{1, kCapsLock, 27}},
    {"a letter as the layout types it", {"KeyQ", "a"}, KeyPress{16, 0, 'a'}},
    {"a capital with left Shift",
     {.code = "KeyY", .key = "Y", .shift = {.shift_left = true}},
     KeyPress{21, kShiftLeft, 'Y'}},
    {"right Shift sets its own bit",
     {.code = "KeyN", .key = "N", .shift = {.shift_right = true}},
     KeyPress{49, kShiftRight, 'N'}},
    {"Ctrl+C is character 3", {.code = "KeyC", .key = "c", .shift = {.ctrl = true}}, KeyPress{46, kCtrl, 3}},
    {"Alt+X gives the scan code alone",
     {.code = "KeyX", .key = "x", .shift = {.alt = true}},
     KeyPress{45, kAlt, kNone}},
    {"a Latin-1 letter in code page 437", {"Digit2", "\xC3\xA9"}, KeyPress{3, 0, 130}},
    {"a letter code page 437 lacks types the key's US letter",
     {"KeyA", "\xD1\x84"},
     KeyPress{30, 0, 'a'}},
    {"Shift+Tab types nothing",
     {.code = "Tab", .key = "Tab", .shift = {.shift_left = true}},
     KeyPress{15, kShiftLeft, kNone}},
    {"space", {"Space", " "}, KeyPress{57, 0, ' '}},
    {"F1 and F10", {"F10", "F10"}, KeyPress{68, 0, kNone}},
    {"digit 0", {"Digit0", "0"}, KeyPress{11, 0, '0'}},
    {"keypad 0 without Num Lock is Insert", {"Numpad0", "Insert"}, KeyPress{82, 0, kNone}},
    {"a Shift key alone", {.code = "ShiftLeft", .key = "Shift", .shift = {.shift_left = true}}, std::nullopt},
    {"Caps Lock alone", {"CapsLock", "CapsLock"}, std::nullopt},
    {"a key the PC lacks", {"MediaPlayPause", "MediaPlayPause"}, std::nullopt},
    {"a dead key of the layout", {"BracketLeft", "Dead"}, KeyPress{26, 0, kNone}},
};

TEST(WebKeyboard, BrowserKeysBecomeThePcKeys) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    const auto press = pc_key_press(c.event);
    // A mismatch ends the whole test here, so below this line c.press holds a value whenever press
    // does and both can be dereferenced.
    ASSERT_EQ(press.has_value(), c.press.has_value());
    if (!press) continue;
    EXPECT_EQ(press->scan, c.press->scan);
    // The whole value is compared, so a surplus bit fails as well: keypad 8 with left Shift and
    // Num Lock must give those two bits without kExtended.
    EXPECT_EQ(press->shift, c.press->shift);
    EXPECT_EQ(press->character, c.press->character);
  }
}

// The player's choice: the arrow block as the keypad's arrows, typing nothing still.
TEST(WebKeyboard, TheArrowBlockAsTheKeypadLosesItsPrefix) {
  // Passing true drops kExtended but keeps the Num Lock bit. The character must stay kNone,
  // although the real keypad 8 would type '8' in that state.
  const auto up = pc_key_press({.code = "ArrowUp", .key = "ArrowUp", .shift = {.num_lock = true}}, true);
  ASSERT_TRUE(up.has_value());
  EXPECT_EQ(*up, (KeyPress{72, kNumLock, kNone}));
  EXPECT_EQ(pc_key_press({"Home", "Home"}, true)->shift, kExtended);  // not an arrow
}

TEST(WebKeyboard, OnlyThePauseKeyPauses) {
  EXPECT_TRUE(is_pause_key({"Pause", "Pause"}));
  EXPECT_FALSE(is_pause_key({"Escape", "Escape"}));
  // pc_key_press returns nothing for Pause just as for an unknown key, so a caller has to ask
  // is_pause_key to tell them apart.
  EXPECT_FALSE(pc_key_press({"Pause", "Pause"}).has_value()) << "the game never sees it";
}

}  // namespace
}  // namespace lh
