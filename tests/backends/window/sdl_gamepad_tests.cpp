// Game controllers end to end without hardware: SDL's virtual joysticks, which SDL maps
// as game controllers, plugged into the real controller code and the game's own traps.
// The traps and the keyboard buffer must see exactly the PC keys the keyboard would
// send: the keypad's arrows (traps 11 to 14), Escape (trap 15), Space, y and n.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "backends/window/sdl_gamepad.h"
#include "support/virtual_gamepad.h"

namespace lh {
namespace {

using namespace std::string_view_literals;
using namespace std::chrono_literals;

class Gamepads : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gamepads.start()) << SDL_GetError();
    // Wired as the game wires them: the arrows on 11..14 and Escape without shift
    // or lock state on 15, each handler logging its trap.
    traps.define_trap_key(15, "\x00\x01"sv);
    for (int16 trap = 11; trap <= 15; ++trap) {
      traps.set_trap_handler(trap, [this, trap] { delivered.push_back(trap); });
      traps.enable_trap(trap);
    }
  }
  void TearDown() override {
    while (!pads.empty()) unplug();
  }

  // Plugs a new virtual controller in, as SDL's mapping for it makes it a game
  // controller with the standard buttons and axes.
  void plug_in() {
    const int index = test_support::attach_virtual_gamepad();
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    pads.push_back(joystick);
    pump();
  }
  void unplug() {
    SDL_Joystick* joystick = pads.back();
    pads.pop_back();
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
      if (SDL_JoystickGetDeviceInstanceID(index) == id) SDL_JoystickDetachVirtual(index);
    }
    pump();
  }

  // Hands every waiting event to the controllers at the moment `now`.
  void pump() {
    SDL_Event event{};
    while (SDL_PollEvent(&event) != 0) gamepads.handle(event, traps, now);
  }
  void button(SDL_GameControllerButton which, bool down) {
    SDL_JoystickSetVirtualButton(pads.back(), which, down ? 1 : 0);
    pump();
  }
  void tap(SDL_GameControllerButton which) {
    button(which, true);
    button(which, false);
  }
  void stick(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(pads.back(), axis, value);
    pump();
  }

  // What the game sees at its next polls: the traps delivered, one a poll, and the
  // keyboard buffer.
  std::vector<int> traps_delivered() {
    for (int poll = 0; poll < 8; ++poll) traps.poll_events();
    return std::exchange(delivered, {});
  }
  std::string buffered() {
    std::string keys;
    for (std::string key = traps.poll_key(); !key.empty(); key = traps.poll_key()) keys += key;
    return keys;
  }

  SdlGamepads gamepads{GamepadMap::standard()};
  KeyTraps traps;
  std::vector<int> delivered;
  std::vector<SDL_Joystick*> pads;
  SdlGamepads::Clock::time_point now{};
};

TEST_F(Gamepads, ButtonsAndTheStickAreTheKeypadArrowsSpaceYNAndEscape) {
  plug_in();
  ASSERT_EQ(gamepads.open_controllers(), 1u);
  struct Case {
    SDL_GameControllerButton button;
    std::vector<int> traps;
    std::string buffer;
  };
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, {11}, ""},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {12}, ""},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {13}, ""},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {14}, ""},
      {SDL_CONTROLLER_BUTTON_BACK, {15}, ""},  // Escape, which quits
      {SDL_CONTROLLER_BUTTON_A, {}, " "},
      {SDL_CONTROLLER_BUTTON_START, {}, " "},
      {SDL_CONTROLLER_BUTTON_Y, {}, "y"},
      {SDL_CONTROLLER_BUTTON_B, {}, "n"},
      {SDL_CONTROLLER_BUTTON_GUIDE, {}, ""},  // the system's
      {SDL_CONTROLLER_BUTTON_X, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
    tap(c.button);
    EXPECT_EQ(traps_delivered(), c.traps);
    EXPECT_EQ(buffered(), c.buffer);
  }
}

TEST_F(Gamepads, TheLeftStickSteersPastItsDeadZoneOnly) {
  plug_in();
  stick(SDL_CONTROLLER_AXIS_LEFTX, -kStickDeadZone + 1);  // a worn stick's drift
  stick(SDL_CONTROLLER_AXIS_LEFTY, kStickDeadZone - 1);
  EXPECT_EQ(traps_delivered(), std::vector<int>{});
  stick(SDL_CONTROLLER_AXIS_LEFTX, -30000);  // left
  stick(SDL_CONTROLLER_AXIS_LEFTX, -32768);  // further left: the same press
  EXPECT_EQ(traps_delivered(), std::vector<int>{12});
  stick(SDL_CONTROLLER_AXIS_LEFTX, 30000);  // straight over to the right
  EXPECT_EQ(traps_delivered(), std::vector<int>{13});
  stick(SDL_CONTROLLER_AXIS_LEFTX, 0);
  stick(SDL_CONTROLLER_AXIS_LEFTY, -20000);  // up
  EXPECT_EQ(traps_delivered(), std::vector<int>{11});
  stick(SDL_CONTROLLER_AXIS_LEFTY, 20000);  // straight over to down
  EXPECT_EQ(traps_delivered(), std::vector<int>{14});
  stick(SDL_CONTROLLER_AXIS_RIGHTX, 30000);  // the right stick does nothing
  EXPECT_EQ(traps_delivered(), std::vector<int>{});
  EXPECT_EQ(buffered(), "");
}

TEST_F(Gamepads, AHeldDirectionRepeatsAtThePcKeyboardsTypematicRate) {
  plug_in();
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_EQ(traps_delivered(), std::vector<int>{12});
  const auto pressed = now;
  ASSERT_TRUE(gamepads.next_repeat().has_value());
  EXPECT_EQ(*gamepads.next_repeat(), pressed + kTypematicDelay);
  gamepads.repeat(traps, pressed + 499ms);
  EXPECT_EQ(traps_delivered(), std::vector<int>{});
  // Over the next second: the first repeat at 500 ms, then one every 91.74 ms.
  int repeats = 0;
  for (auto at = pressed + 500ms; at < pressed + 1500ms; at += 1ms) {
    gamepads.repeat(traps, at);
    repeats += static_cast<int>(traps_delivered().size());
  }
  EXPECT_EQ(repeats, 11);  // at 500 ms and 10 more by 1417 ms
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  EXPECT_FALSE(gamepads.next_repeat().has_value());
  gamepads.repeat(traps, pressed + 3s);
  EXPECT_EQ(traps_delivered(), std::vector<int>{});
}

TEST_F(Gamepads, ControllersComeAndGoMidGame) {
  plug_in();
  button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);  // held while pulled out
  EXPECT_EQ(traps_delivered(), std::vector<int>{11});
  unplug();
  EXPECT_EQ(gamepads.open_controllers(), 0u);
  EXPECT_FALSE(gamepads.next_repeat().has_value());  // a pulled-out button stops repeating

  plug_in();
  plug_in();  // two at once: either steers
  EXPECT_EQ(gamepads.open_controllers(), 2u);
  tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(traps_delivered(), std::vector<int>{14});
  unplug();
  tap(SDL_CONTROLLER_BUTTON_Y);
  EXPECT_EQ(buffered(), "y");
}

TEST_F(Gamepads, TheMapIsATableThePlayerCanChange) {
  GamepadMap map = GamepadMap::standard();
  map.bind(*gamepad_control_of_name("x"), KeyPress{kScanEnter, 0, kCharEnter});
  map.bind(*gamepad_control_of_name("stickleft"), std::nullopt);
  EXPECT_EQ(map.key_of(SDL_CONTROLLER_BUTTON_X)->character, kCharEnter);
  EXPECT_FALSE(map.key_of(kStickLeft).has_value());
  EXPECT_EQ(map.key_of(kStickRight)->scan, kScanRight);
  EXPECT_FALSE(gamepad_control_of_name("turbo").has_value());
  EXPECT_EQ(gamepad_control_of_name("dpup"), SDL_CONTROLLER_BUTTON_DPAD_UP);
}

}  // namespace
}  // namespace lh
