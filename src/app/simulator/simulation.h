// The deterministic headless runner behind lunar-hopper-sim: the real game on the
// headless back end, with scheduled key presses, an optional trace, screen pictures
// and the speaker output. Tests drive it in-process.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/demo/demo_file.h"
#include "app/runs/run_facts.h"
#include "app/simulator/key_list.h"
#include "game/game.h"
#include "backends/headless/headless_backend.h"
#include "platform/platform.h"

namespace lh {

struct SimOptions {
  std::uint32_t start_tick = HeadlessBackend::kNoonTick;  // time-of-day tick at tick 0
  std::vector<TimedInput> inputs;  // the keys given, or a demo's inputs, in the order given
  int16 checkpoint = 0;          // checkpoint of the first run (0, 1000, 2000, 3000, 4000)
  std::uint64_t ticks = 100000;  // stop when the clock would advance past this tick
  std::string trace_path;        // JSON Lines trace; "-" is standard output; "" none
  std::vector<std::pair<std::uint64_t, std::string>> screens;  // (tick, .png or .txt file)
  std::string wav_path;                 // speaker output, 48000 Hz 16-bit mono; "" none
  bool sixteen_colour_refused = false;  // the display refuses the 16-colour mode
  bool summary = false;                 // print the last run's facts when the run is over
  // The files the run reads, by option ("--demo", path): no output may replace one.
  std::vector<std::pair<std::string, std::string>> input_files;
};

struct SimResult {
  bool ended = false;   // the program ended (end_program) rather than being stopped
  int exit_status = 0;  // the status passed to end_program
  std::uint64_t last_tick = 0;
  std::string output_error;  // a one-line message if an output could not be written
  RunFacts last_run;         // the last run that ended, else the game as it stood
};

// Thrown by a test's observer to end a simulation early; run() returns normally.
struct SimulationStop {};

class Simulation {
 public:
  explicit Simulation(SimOptions options);
  ~Simulation();
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  // Checks every output before anything is simulated or any file touched: two
  // outputs on one file, a sound file that --ticks could take past the WAV format's
  // 4 GiB, a file that cannot be created. Returns a one-line message naming the first
  // fault, or "" when all can be written; then the trace and the sound file are open,
  // as temporary files beside their places. run() calls it when it has not been called.
  std::string open_outputs();

  // Runs the program from start-up until it ends or the tick limit stops it; writes
  // the requested trace, pictures and sound file, each put in its place only when it
  // is complete (a picture when it is taken, the others at the end). The first write
  // that fails stops the run: output_error names it, and the outputs not yet in their
  // places are removed. Runs once.
  SimResult run();

  // For in-process tests: called once per flight pass right after its collision test,
  // and at every traced moment of the cycle. Either may throw SimulationStop.
  void set_frame_observer(std::function<void(const GameState&, bool hit)> observer);
  void set_event_observer(std::function<void(GameEvent)> observer);
  // Called at every play with the string as passed, beside the trace's own record.
  void set_play_observer(std::function<void(std::string_view)> observer);

  HeadlessBackend& backend();
  Platform& platform();
  Game& game();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;  // see simulation.cpp
};

}  // namespace lh
