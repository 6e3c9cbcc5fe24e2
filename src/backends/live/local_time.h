// The host's time of day, read once when a live game starts: the game clock carries
// it forward on a monotonic clock from there, so that a change of the system clock
// while the game runs (summer time, a network time step, the user) can neither freeze
// the game's clock nor cut a wait short.
#pragma once

#include <chrono>

namespace lh {

// The local time of day at `wall`, with the fraction of the second, below 24 hours
// (a leap second stays in the day).
std::chrono::microseconds local_time_of_day(std::chrono::system_clock::time_point wall);
// The same now.
std::chrono::microseconds host_time_of_day();

}  // namespace lh
