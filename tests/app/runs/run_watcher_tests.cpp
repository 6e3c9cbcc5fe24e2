// A run's facts as the simulator's replay notes them at the run's end, checked against
// the game as the trace's moments show it: the state at the last blow-up, escape or
// quit in flight (a crash's is its hit frame's), the best score over the session.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "app/runs/run_facts.h"
#include "app/simulator/key_list.h"
#include "app/simulator/simulation.h"

namespace lh {
namespace {

std::string golden_flight_keys() {
  std::ifstream in(LH_SOURCE_DIR "/tools/golden/flight.keys");
  std::string keys{std::istreambuf_iterator<char>(in), {}};
  while (!keys.empty() && (keys.back() == '\n' || keys.back() == '\r')) keys.pop_back();
  return keys;
}

struct Seen {
  GameState hit_frame;            // the state after the last collision test that hit
  GameState at_end;               // the state at the last run's end, or the last frame's
  single best_score = 0;          // over every frame and every run's end
  std::uint64_t ending_tick = 0;  // the tick of the last blow-up, escape or quit in flight
  bool flying = false;
};

struct Case {
  const char* name;
  std::string keys;
  std::uint64_t ticks;
  RunEnding ending;
};

TEST(RunWatcher, NotesTheLastRunAsItsFramesShowedIt) {
  const Case cases[] = {
      // Quitting from the blow-up's question ends the program, not a second run.
      {"crash, then no", "40:space,700:n", 900, RunEnding::crash},
      {"quit while flying", "40:space,100:esc", 200, RunEnding::quit},
      {"the session ends mid-flight", "40:space", 120, RunEnding::none},
      {"escape past the last stage", golden_flight_keys(), 5200, RunEnding::escape},
      // The second run starts from the first's checkpoint; the best score carries over.
      {"a second run after an escape", golden_flight_keys() + ",5200:y,5260:space", 6000,
       RunEnding::crash},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimOptions options;
    options.inputs = parse_key_list(c.keys);
    options.ticks = c.ticks;
    Simulation simulation(std::move(options));
    Seen seen;
    simulation.set_frame_observer([&](const GameState& state, bool hit) {
      if (hit) seen.hit_frame = state;
      if (seen.ending_tick == 0) seen.at_end = state;
      seen.best_score = std::max(seen.best_score, state.score);
    });
    simulation.set_event_observer([&](GameEvent event) {
      if (event == GameEvent::Flight) seen.flying = true;
      if (event == GameEvent::BlowUp || event == GameEvent::Escape ||
          (event == GameEvent::Quit && seen.flying)) {
        seen.ending_tick = simulation.backend().tick();
        seen.at_end = simulation.game().state();
        seen.best_score = std::max(seen.best_score, seen.at_end.score);
        seen.flying = false;
      }
    });
    const SimResult result = simulation.run();
    const RunFacts& facts = result.last_run;
    EXPECT_EQ(facts.ending, c.ending) << ending_name(facts.ending);
    EXPECT_EQ(facts.score, seen.at_end.score);
    EXPECT_EQ(facts.distance, seen.at_end.distance);
    EXPECT_EQ(facts.high_score, seen.best_score);
    EXPECT_EQ(facts.checkpoint, seen.at_end.checkpoint);
    if (c.ending == RunEnding::crash) {
      EXPECT_EQ(facts.score, seen.hit_frame.score);
      EXPECT_EQ(facts.distance, seen.hit_frame.distance);
    }
    EXPECT_EQ(facts.end_tick, c.ending == RunEnding::none ? result.last_tick : seen.ending_tick);
  }
}

TEST(RunFacts, JsonLineNamesEveryFact) {
  RunFacts facts;
  facts.score = 1526.3097f;
  facts.high_score = 123975.14f;
  facts.distance = 183;
  facts.checkpoint = 1000;
  facts.ending = RunEnding::escape;
  facts.end_tick = 223;
  EXPECT_EQ(facts_json(facts, 700),
            "{\"score\":1526.3097,\"best_score\":123975.14,\"distance\":183,\"checkpoint\":1000,"
            "\"ending\":\"escape\",\"end_tick\":223,\"ticks\":700}");
  for (const RunEnding ending :
       {RunEnding::none, RunEnding::crash, RunEnding::escape, RunEnding::quit}) {
    RunEnding read = RunEnding::none;
    EXPECT_TRUE(ending_from_name(ending_name(ending), read));
    EXPECT_EQ(read, ending);
  }
  RunEnding unchanged = RunEnding::quit;
  EXPECT_FALSE(ending_from_name("landed", unchanged));
}

}  // namespace
}  // namespace lh
