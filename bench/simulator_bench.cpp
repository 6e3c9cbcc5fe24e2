// The simulator as its program runs it: a whole flight from distance 0 to the escape,
// its keys given up front the way --keys gives them, with and without the JSON Lines
// trace (targets: at least 1,000,000 frames per second without it, 500,000 with it),
// each beside the floor (floor_frame.h: the least work of a frame, on raw arrays) timed
// in the same run for as many frames, with the ratio; and the cost of one frame record.
// The keys are the autopilot's, recorded once before timing. The peak resident memory
// of the benchmark process is reported too; bench/simulator_memory.sh measures the
// program itself.
//
// `simulator_bench --print-flight` prints the recorded flight as the program's
// arguments instead of timing anything.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../tests/stages/autopilot.h"
#include "app/simulator/simulation.h"
#include "app/simulator/trace_writer.h"
#include "floor_frame.h"

namespace {

using lh::GameEvent;
using lh::GameState;
using lh::SimOptions;
using lh::Simulation;
using lh::SimulationStop;
using lh::testing::Autopilot;

constexpr std::uint64_t kTickLimit = 20000;  // far beyond any flight to the escape

// The autopilot's flight to the escape: its keys and the tick at which the run escaped.
struct RecordedFlight {
  std::vector<lh::TimedInput> keys;
  std::string key_list;
  std::uint64_t escape_tick = 0;
  bool escaped = false;
};

const RecordedFlight& recorded_flight() {
  static const RecordedFlight flight = [] {
    RecordedFlight recorded;
    SimOptions options;
    options.ticks = kTickLimit;
    Simulation sim(options);
    Autopilot pilot(sim);
    sim.set_event_observer([&](GameEvent event) {
      if (event == GameEvent::Title) pilot.leave_title();
      if (event == GameEvent::Escape) {
        recorded.escaped = true;
        recorded.escape_tick = sim.backend().tick();
      }
      if (event == GameEvent::Escape || event == GameEvent::BlowUp) throw SimulationStop{};
    });
    sim.set_frame_observer([&](const GameState& s, bool) { pilot.steer(s); });
    sim.run();
    recorded.keys = pilot.keys();
    recorded.key_list = pilot.key_list();
    return recorded;
  }();
  return flight;
}

// Replays the recorded flight in a fresh simulation; returns the frames flown, or -1
// if the run did not escape.
long replay_flight(const std::string& trace_path) {
  SimOptions options;
  options.ticks = kTickLimit;
  options.inputs = recorded_flight().keys;
  options.trace_path = trace_path;
  Simulation sim(options);
  long frames = 0;
  bool escaped = false;
  sim.set_frame_observer([&](const GameState&, bool) { ++frames; });
  sim.set_event_observer([&](GameEvent event) {
    if (event == GameEvent::Escape) escaped = true;
    if (event == GameEvent::Escape || event == GameEvent::BlowUp) throw SimulationStop{};
  });
  sim.run();
  return escaped ? frames : -1;
}

void report(benchmark::State& state, long frames) {
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["frames_per_flight"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

using Seconds = std::chrono::duration<double>;

// The floor's frames per second over `frames` frames.
double floor_frames_per_second(long frames) {
  lh::bench::FloorFrame floor;
  int read_back = 0;
  const auto start = std::chrono::steady_clock::now();
  for (long n = 0; n < frames; ++n) read_back += floor.frame(static_cast<int>(n));
  const Seconds took = std::chrono::steady_clock::now() - start;
  benchmark::DoNotOptimize(read_back);
  return static_cast<double>(frames) / took.count();
}

void flight_benchmark(benchmark::State& state, const std::string& trace_path,
                      double target_frames_per_second) {
  if (!recorded_flight().escaped) {
    state.SkipWithError("the autopilot did not reach the escape");
    return;
  }
  long frames = 0;
  Seconds flying{};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const long flown = replay_flight(trace_path);
    flying += std::chrono::steady_clock::now() - start;
    if (flown < 0) {
      state.SkipWithError("the replayed flight did not reach the escape");
      return;
    }
    frames += flown;
  }
  report(state, frames);
  // The floor for as many frames, right after (not timed by the framework).
  const double project = static_cast<double>(frames) / flying.count();
  const double floor = floor_frames_per_second(frames);
  state.counters["floor_frames_per_second"] = floor;
  state.counters["floor_over_project"] = floor / project;
  state.counters["target_met"] = project >= target_frames_per_second ? 1 : 0;
}

// Start-up, title and the whole flight, no outputs.
void BM_SimulatorFlightToEscape(benchmark::State& state) {
  flight_benchmark(state, "", 1'000'000);
}
BENCHMARK(BM_SimulatorFlightToEscape)->Unit(benchmark::kMillisecond);

// The same with every record of the trace formatted and written.
void BM_SimulatorFlightToEscapeTraced(benchmark::State& state) {
  flight_benchmark(state, "/dev/null", 500'000);
}
BENCHMARK(BM_SimulatorFlightToEscapeTraced)->Unit(benchmark::kMillisecond);

// One frame record of a busy state.
void BM_FrameRecord(benchmark::State& state) {
  GameState s;
  for (int i = 1; i <= lh::kStarCount; ++i) {
    s.star_x(i) = static_cast<lh::int16>(i * 10);
    s.star_y(i) = static_cast<lh::int16>(199 - i);
    s.star_speed(i) = static_cast<lh::int16>(i % 6);
  }
  for (int k = 1; k <= lh::kColourEntries; ++k) s.colour_table(k) = static_cast<lh::int16>(k);
  for (int i = 1; i <= lh::kTuneEntries; ++i) s.tune(i) = "MB MN T178 O3 D4 A4 > D4 < A4";
  s.score = 123456.789f;
  s.high_score = 234567.891f;
  s.deadline_a = 43200.0167f;
  s.deadline_b = 43200.0167f;
  s.message = "STAGE 3: FRAGMENT FIELD";
  lh::RecordBuffer line;
  std::size_t bytes = 0;
  for (auto _ : state) {
    line.clear();
    lh::append_frame_record(line, 4321, s, false);
    bytes += line.text().size();
    benchmark::DoNotOptimize(line.text().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_FrameRecord);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--print-flight") == 0) {
    const RecordedFlight& flight = recorded_flight();
    if (!flight.escaped) return 1;
    // One more tick past the escape's, so the escape itself is simulated.
    std::printf("--keys %s --ticks %llu\n", flight.key_list.c_str(),
                static_cast<unsigned long long>(flight.escape_tick + 1));
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
