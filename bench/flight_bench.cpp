// Speed of whole flights in the simulator, hazards and all: frames per second of the
// flight from the start to the escape (target at least 20,000), and of each stage on its
// own from its checkpoint. The keys are the autopilot's, recorded once before timing
// and then replayed, so the timed runs measure the game and its services alone; one
// more benchmark times the flight with the autopilot steering live.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "../tests/stages/autopilot.h"
#include "app/simulator/simulation.h"

namespace {

using lh::GameEvent;
using lh::GameState;
using lh::SimOptions;
using lh::Simulation;
using lh::SimulationStop;
using lh::testing::Autopilot;

using Keys = std::vector<lh::TimedInput>;

constexpr int kEscapeDistance = 5151;  // the run ends as an escape here
constexpr std::uint64_t kTickLimit = 20000;

struct Flight {
  long frames = 0;  // flight frames flown
  int last_distance = -1;
  bool hit = false;  // the ship collided
};

// Flies from a checkpoint up to a distance (or the escape), steered by the autopilot
// when `pilot_keys` is given, or by replaying `replay`.
Flight fly(int checkpoint, int last_distance, Keys* pilot_keys, const Keys* replay) {
  SimOptions options;
  options.checkpoint = static_cast<lh::int16>(checkpoint);
  options.ticks = kTickLimit;
  if (replay != nullptr) options.inputs = *replay;
  Simulation sim(options);
  Autopilot pilot(sim);
  Flight flight;
  sim.set_event_observer([&](GameEvent event) {
    if (event == GameEvent::Title && pilot_keys != nullptr) pilot.leave_title();
    if (event == GameEvent::Box || event == GameEvent::BlowUp) throw SimulationStop{};
  });
  sim.set_frame_observer([&](const GameState& s, bool hit) {
    ++flight.frames;
    flight.last_distance = s.distance;
    flight.hit = flight.hit || hit;
    if (s.distance >= last_distance) throw SimulationStop{};
    if (pilot_keys != nullptr) pilot.steer(s);
  });
  sim.run();
  if (pilot_keys != nullptr) *pilot_keys = pilot.keys();
  return flight;
}

// The autopilot's keys for a flight, recorded once per flight.
const Keys& recorded_keys(int checkpoint, int last_distance) {
  static std::map<std::pair<int, int>, Keys> recorded;
  auto [at, inserted] = recorded.try_emplace({checkpoint, last_distance});
  if (inserted) fly(checkpoint, last_distance, &at->second, nullptr);
  return at->second;
}

void report(benchmark::State& state, long frames) {
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["frames_per_flight"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}

// The whole flight: five stages and the 151 frames of empty space, to the escape.
void BM_WholeFlight(benchmark::State& state) {
  const Keys& keys = recorded_keys(0, kEscapeDistance);
  long frames = 0;
  for (auto _ : state) {
    const Flight flight = fly(0, kEscapeDistance, nullptr, &keys);
    if (flight.hit || flight.last_distance != kEscapeDistance - 1) {
      state.SkipWithError("the replayed flight did not reach the escape");
      return;
    }
    frames += flight.frames;
  }
  report(state, frames);
}
BENCHMARK(BM_WholeFlight)->Unit(benchmark::kMillisecond);

// One stage from its checkpoint, 1000 frames (stage 1 from the start).
void BM_Stage(benchmark::State& state) {
  const int checkpoint = static_cast<int>(state.range(0)) * 1000;
  const int last = checkpoint + 999;
  const Keys& keys = recorded_keys(checkpoint, last);
  long frames = 0;
  for (auto _ : state) {
    const Flight flight = fly(checkpoint, last, nullptr, &keys);
    if (flight.hit || flight.last_distance != last) {
      state.SkipWithError("the replayed stage did not reach its end");
      return;
    }
    frames += flight.frames;
  }
  report(state, frames);
}
BENCHMARK(BM_Stage)->DenseRange(0, 4)->ArgName("stage_from")->Unit(benchmark::kMillisecond);

// The whole flight with the autopilot reading the field and steering in every frame.
void BM_WholeFlightWithAutopilot(benchmark::State& state) {
  long frames = 0;
  for (auto _ : state) {
    Keys keys;
    const Flight flight = fly(0, kEscapeDistance, &keys, nullptr);
    if (flight.hit) {
      state.SkipWithError("the autopilot was hit");
      return;
    }
    frames += flight.frames;
  }
  report(state, frames);
}
BENCHMARK(BM_WholeFlightWithAutopilot)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
