// What is known of one run of the game once it has ended: what the closing box and
// the best runs' list show, and where in the session it ended.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/numeric.h"

namespace lh {

// How a run ended.
enum class RunEnding : std::uint8_t {
  none,    // it had not ended when the session did
  crash,   // the ship was hit
  escape,  // it flew past the last stage
  quit,    // the program ended during the flight
};

struct RunFacts {
  single score = 0;
  single high_score = 0;   // the best score of the session up to this run's end
  int16 distance = 0;      // frames flown when it ended
  int16 checkpoint = 0;    // where the next run starts
  RunEnding ending = RunEnding::none;
  std::uint64_t end_tick = 0;  // the tick it ended in
};

// "none", "crash", "escape", "quit"; and back (false for any other name).
std::string_view ending_name(RunEnding ending);
bool ending_from_name(std::string_view name, RunEnding& ending);

// A score as the shortest decimal that reads back as the same single: 1203.5, 87.25.
std::string score_text(single score);

// The facts as one line of JSON, without its line end; ticks is how long the session
// that was replayed lasted.
std::string facts_json(const RunFacts& facts, std::uint64_t ticks);

}  // namespace lh
