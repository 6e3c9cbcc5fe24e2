// What a live back end hands the game, as it happens, at its moment, for whoever
// records the session (the window game's demo files).
#pragma once

#include <cstdint>

#include "platform/input_moment.h"
#include "platform/key_traps.h"

namespace lh {

// Why the program was asked to quit, other than by the game's own Escape trap.
enum class QuitCause : std::uint8_t {
  escape,  // the player's Escape taken as a request to quit (leaving a replay)
  close,   // the window was closed
  signal,  // SIGINT, SIGTERM or SIGHUP
};

class InputLog {
 public:
  virtual void key(InputMoment at, const KeyPress& key) = 0;
  virtual void quit(InputMoment at, QuitCause cause) = 0;
  // The game clock stopped here until the resuming key, which the game never saw.
  virtual void pause(InputMoment at) = 0;

 protected:
  ~InputLog() = default;
};

}  // namespace lh
