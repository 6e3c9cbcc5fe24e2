// What the player chose for the window game: from the config file, then the command
// line over it.
#pragma once

#include <optional>
#include <string>

#include "backends/window/sdl_gamepad.h"
#include "backends/window/sdl_keyboard.h"
#include "backends/window/sdl_scaling.h"
#include "backends/window/sdl_video.h"

namespace lh {

constexpr int kLoudestVolume = 100;  // percent: the square wave at its full height

struct GameSettings {
  WindowSetup window;           // renderer, full screen, size at start, scaling
  int volume = kLoudestVolume;  // percent, 0 .. 100
  bool mute = false;
  bool pause_on_focus_loss = true;
  std::string record_file;  // where to record the session; empty: nowhere
  std::string replay_file;  // the demo to play back; empty: play
  KeyboardMap keys;         // physical keys that stand for other PC keys
  GamepadMap gamepad = GamepadMap::standard();

  // The gain of the speaker: 0 when muted, else the volume as a fraction.
  double gain() const { return mute ? 0.0 : volume / static_cast<double>(kLoudestVolume); }
};

}  // namespace lh
