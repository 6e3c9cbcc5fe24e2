// Game controllers as PC keys: each control (a button of SDL's game controller layout,
// or a direction of the left stick) stands for one PC key and goes the way of a key
// on the keyboard, pressed, repeated while held as the PC keyboard repeats, and
// released. Controllers may come and go at any time. Main thread only.
#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/key_traps.h"

namespace lh {

// A control of a game controller: SDL's buttons first (SDL_GameControllerButton, which
// follows the labels on Nintendo's controllers as SDL reports them), then the four
// directions of the left stick.
using GamepadControl = int;
constexpr GamepadControl kStickUp = SDL_CONTROLLER_BUTTON_MAX;
constexpr GamepadControl kStickDown = kStickUp + 1;
constexpr GamepadControl kStickLeft = kStickUp + 2;
constexpr GamepadControl kStickRight = kStickUp + 3;
constexpr int kGamepadControls = kStickRight + 1;

// A control by its name: SDL's button names (a, b, x, y, back, guide, start, dpup, ...)
// and stickup, stickdown, stickleft, stickright.
std::optional<GamepadControl> gamepad_control_of_name(std::string_view name);

// The PC key each control stands for; a control without one does nothing.
class GamepadMap {
 public:
  // The d-pad and the left stick are the keypad's arrows, A and Start the space bar,
  // Y and B answer the closing box, Back is Escape; Guide belongs to the system.
  static GamepadMap standard();
  // The control and key names of the standard map, in the order the config file
  // lists them.
  static const std::vector<std::pair<std::string_view, std::string_view>>& standard_names();

  void bind(GamepadControl control, std::optional<KeyPress> key);
  const std::optional<KeyPress>& key_of(GamepadControl control) const;
  bool operator==(const GamepadMap&) const = default;

 private:
  std::array<std::optional<KeyPress>, kGamepadControls> keys_{};
};

// The PC keyboard's own repeat, its default after a reset: typematic byte 2Bh (IBM PC
// AT Technical Reference, keyboard command F3h "Set Typematic Rate/Delay"). Bits 5-6
// (D = 1) give the delay, (1 + D) x 250 ms; bits 0-2 (A = 3) and 3-4 (B = 1) the period,
// (8 + A) x 2^B x 4.17 ms = 91.74 ms, which the manual lists as 10.9 characters a second.
constexpr int kTypematicByte = 0x2B;
constexpr int kTypematicD = (kTypematicByte >> 5) & 3;
constexpr int kTypematicA = kTypematicByte & 7;
constexpr int kTypematicB = (kTypematicByte >> 3) & 3;
constexpr std::chrono::milliseconds kTypematicDelay{(1 + kTypematicD) * 250};
constexpr std::chrono::microseconds kTypematicPeriod{(8 + kTypematicA) * (1 << kTypematicB) * 4170};
static_assert(kTypematicDelay.count() == 500, "the first repeat after half a second");
static_assert(kTypematicPeriod.count() == 91740, "then 10.9 repeats a second");

// How far the left stick must lean before it counts as a direction: XInput's advice for
// the left thumbstick (7849 of 32767), which ignores a worn stick's drift.
constexpr int kStickDeadZone = 7849;

class SdlGamepads {
 public:
  using Clock = std::chrono::steady_clock;

  explicit SdlGamepads(GamepadMap map);
  ~SdlGamepads();  // closes the controllers still open
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // Starts SDL's game controller support; false (and no controller) if it cannot.
  // The controllers already plugged in then arrive as events.
  bool start();

  // A controller event: plugged in, pulled out, a button or the stick. Its key goes to
  // `keys`, at once. False for events of other kinds.
  bool handle(const SDL_Event& event, KeyArrivalPort& keys, Clock::time_point now);
  // The repeats of a held control that have come by `now`.
  void repeat(KeyArrivalPort& keys, Clock::time_point now);
  // When the next repeat is due; none while nothing is held.
  std::optional<Clock::time_point> next_repeat() const;

  std::size_t open_controllers() const { return controllers_.size(); }

 private:
  // The stick's position on one axis: -1, 0 or +1 past the dead zone.
  struct StickAxes {
    int across = 0;
    int down = 0;
  };
  void press(GamepadControl control, SDL_JoystickID from, KeyArrivalPort& keys,
             Clock::time_point now);
  void release(GamepadControl control, SDL_JoystickID from);
  void move_stick(SDL_JoystickID from, SDL_GameControllerAxis axis, int value, KeyArrivalPort& keys,
                  Clock::time_point now);

  GamepadMap map_;                                             // control -> PC key
  bool started_ = false;                                       // the subsystem is ours to quit
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;  // open, by instance
  std::map<SDL_JoystickID, StickAxes> sticks_;                 // each controller's left stick
  // The control that repeats: as on the PC keyboard, the one pressed last, until it is
  // released.
  std::optional<std::pair<SDL_JoystickID, GamepadControl>> held_;
  Clock::time_point next_repeat_{};  // valid while held_
};

}  // namespace lh
