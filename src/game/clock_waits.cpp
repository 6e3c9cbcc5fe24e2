// The game's waits on the clock: the flight frame's, the stars' and the explosion's.
// Each ends at the first clock value at or above its deadline, or when the clock has
// wrapped at midnight and would otherwise never reach it.
#include "game/game.h"

namespace lh {

bool Game::wait_is_over(single deadline, single& last_read) {
  // No wait of the game is longer than 0.0333 s. A deadline more than a second ahead of
  // the clock was taken in the last moments before midnight and lies above every clock
  // value after it, as does a clock that has fallen below its previous read.
  constexpr double kLongestWaitSeconds = 1.0;
  const single now = p_.clock.clock_seconds();
  const bool wrapped = now < last_read || static_cast<double>(deadline) - static_cast<double>(now) >
                                              kLongestWaitSeconds;
  last_read = now;
  return !(now < deadline) || wrapped;
}

void Game::wait_until(single deadline) {
  single last_read = 0;
  while (!wait_is_over(deadline, last_read)) p_.clock.idle();
}

}  // namespace lh
