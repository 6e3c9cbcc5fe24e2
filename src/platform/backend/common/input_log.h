// What a live back end hands the game, as it happens, for whoever records the session
// (the window game's demo files). A moment is a tick of the game clock, counted from 0
// at start-up, and the place within it: 0 for what comes with the clock's move into the
// tick, n for the n-th separate arrival that woke the game within it.
#pragma once

#include <cstdint>

#include "platform/key_traps.h"

namespace lh {

struct InputMoment {
  std::uint64_t tick = 0;
  std::uint32_t arrival = 0;
};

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
