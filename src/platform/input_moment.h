// An input at its moment, the one record of what reaches the game from outside: the
// live back ends report it, the demo recorder writes it, a demo file reads back into
// it, and the schedule of inputs given in advance (the simulator's keys, a replayed
// demo) hands it over. The moments are those of the model of time in
// docs/architecture.md.
#pragma once

#include <compare>
#include <cstdint>
#include <variant>

#include "platform/pc_keyboard.h"

namespace lh {

// A tick of the game clock, counted from 0 at start-up, and the place within it: 0 for
// what comes with the clock's move into the tick, n for the n-th separate arrival that
// woke the game within it.
struct InputMoment {
  std::uint64_t tick = 0;
  std::uint32_t arrival = 0;
  auto operator<=>(const InputMoment&) const = default;
};

// Why the program was asked to quit, other than by the game's own Escape trap.
enum class QuitCause : std::uint8_t {
  escape,  // the player's Escape taken as a request to quit (leaving a replay)
  close,   // the window was closed
  signal,  // SIGINT, SIGTERM or SIGHUP
};

// The player paused the game (the Pause key, or the game went out of sight); the game
// clock stood still until the resuming key, which the game never saw.
struct PauseInput {
  bool operator==(const PauseInput&) const = default;
};

struct TimedInput {
  using What = std::variant<KeyPress, PauseInput, QuitCause>;
  InputMoment at;
  What what;
  bool operator==(const TimedInput&) const = default;
};

// Whoever records a live session's inputs as they come (the window game's demo files).
class InputLog {
 public:
  virtual void record(const TimedInput& input) = 0;

 protected:
  ~InputLog() = default;
};

}  // namespace lh
