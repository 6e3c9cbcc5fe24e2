// When an input reaches the game: a tick of the game clock, counted from 0 at start-up,
// and the place within it: 0 for what comes with the clock's move into the tick, n for
// the n-th separate arrival that woke the game within it. Live sessions are recorded,
// demos written and replayed, and scheduled keys delivered by these moments.
#pragma once

#include <compare>
#include <cstdint>

namespace lh {

struct InputMoment {
  std::uint64_t tick = 0;
  std::uint32_t arrival = 0;
  auto operator<=>(const InputMoment&) const = default;
};

}  // namespace lh
