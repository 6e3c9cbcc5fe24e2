// The soak: many simulations with random keys (keypad and cursor-block arrows,
// letters, "y", "n", Escape with and without Num Lock), random start times (some in the
// last minute before midnight) and every checkpoint, some flown by the autopilot with
// random keys on top. After every frame the game must be within its bounds, and every
// simulation must end by exit status 0 or reach its tick limit.
//
// Size: LH_SOAK_RUNS simulations (200) and at least LH_SOAK_FRAMES flight frames in all
// (200000); LH_SOAK_SEED picks another series (1). A failure names its seed and the
// lunar-hopper-sim command line that replays it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/simulator/key_list.h"
#include "app/simulator/options.h"
#include "app/simulator/simulation.h"
#include "stages/autopilot.h"

namespace lh::testing {
namespace {

long setting(const char* name, long fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 10) : fallback;
}

constexpr int kSecondsPerDay = 86400;
constexpr int kMaxFramesPerTick = 4;  // a flight frame waits for the next tick at least

// One simulation's random set-up, and the keys it was given, as a command line.
struct SoakRun {
  std::uint64_t seed = 0;
  std::string start;  // HH:MM:SS.cc
  int checkpoint = 0;
  std::uint64_t ticks = 0;
  bool autopilot = false;
  std::vector<NamedTimedKey> keys;  // tick, key name[+modifier]

  std::string key_list() const { return format_key_list(keys); }

  std::string command_line(const std::string& pilot_keys) const {
    std::string list = key_list();
    if (!pilot_keys.empty()) list += (list.empty() ? "" : ",") + pilot_keys;
    return "lunar-hopper-sim --start " + start + " --checkpoint " + std::to_string(checkpoint) +
           " --ticks " + std::to_string(ticks) + " --keys " + list;
  }
};

std::string time_of_day(int hundredths) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", hundredths / 360000,
                hundredths / 6000 % 60, hundredths / 100 % 60, hundredths % 100);
  return text;
}

// A key a player might hit, by its name on the simulator's command line.
std::string random_key(std::mt19937_64& rng, bool autopilot) {
  static const std::vector<std::string> kArrows{"up", "down", "left", "right"};
  static const std::vector<std::string> kBlockArrows{"cup", "cdown", "cleft", "cright"};
  const int pick = static_cast<int>(rng() % 1000);
  if (pick < 2) return "esc";  // ends the program
  if (pick < 12) return "esc+numlock";
  if (pick < 40) return rng() % 2 ? "y" : "n";
  if (pick < 120) return std::string(1, static_cast<char>('a' + rng() % 26));
  if (pick < 160) return "space";
  std::string arrow = (autopilot || rng() % 3 == 0) ? kBlockArrows[rng() % 4] : kArrows[rng() % 4];
  if (rng() % 10 == 0) arrow += "+numlock";
  return arrow;
}

SoakRun random_run(std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  SoakRun run;
  run.seed = seed;
  const bool near_midnight = rng() % 4 == 0;
  const int seconds = near_midnight ? kSecondsPerDay - 60 + static_cast<int>(rng() % 60)
                                    : static_cast<int>(rng() % kSecondsPerDay);
  run.start = time_of_day(seconds * 100 + static_cast<int>(rng() % 100));
  run.checkpoint = static_cast<int>(rng() % 5) * 1000;
  run.autopilot = rng() % 3 != 0;
  run.ticks = 1500 + rng() % 2500;
  // The autopilot flies; the keys on top are rarer, so that its flights last.
  const std::uint64_t mean_gap = run.autopilot ? 40 : 6;
  for (std::uint64_t tick = 1 + rng() % mean_gap; tick < run.ticks;
       tick += 1 + rng() % (2 * mean_gap)) {
    run.keys.emplace_back(tick, random_key(rng, run.autopilot));
  }
  return run;
}

// Watches one simulation: the bounds after every frame and the order of the cycle.
class Watch {
 public:
  Watch(Simulation& sim, int checkpoint) : sim_(sim), checkpoint_(checkpoint) {}

  void frame(const GameState& s) {
    ++frames_;
    const std::uint64_t tick = sim_.backend().tick();
    frames_this_tick_ = tick == last_tick_ ? frames_this_tick_ + 1 : 1;
    last_tick_ = tick;
    check(frames_this_tick_ <= kMaxFramesPerTick, "flight frames do not wait for the clock");
    check(s.ship_col >= 1 && s.ship_col <= 40, "ship_col");
    check(s.ship_row >= 1 && s.ship_row <= 20, "ship_row");
    check(s.distance >= run_checkpoint_ && s.distance <= 5150, "distance");
    // Only in flight: the end of a run stores its closing text without the marquee.
    check(s.marquee_pos >= 0 && s.marquee_pos <= static_cast<int>(s.message.size()) + 40,
          "marquee_pos " + std::to_string(s.marquee_pos) + " of \"" + s.message + "\"");
    check_missile(s);
    check_fragment(s);
    check_asteroids(s);
    check_common(s);
  }

  void event(GameEvent event) {
    static constexpr const char* kNames[] = {"start-up", "run start", "title", "flight",
                                             "blow-up",  "escape",    "box",   "quit"};
    const std::optional<GameEvent> before = last_event_;
    last_event_ = event;
    const bool allowed = [&] {
      if (!before) return event == GameEvent::StartUp;
      if (event == GameEvent::Quit) return *before != GameEvent::Quit;
      switch (*before) {
        case GameEvent::StartUp:
          return event == GameEvent::RunStart;
        case GameEvent::RunStart:
          return event == GameEvent::Title;
        case GameEvent::Title:
          return event == GameEvent::Flight;
        case GameEvent::Flight:
          return event == GameEvent::BlowUp || event == GameEvent::Escape;
        case GameEvent::BlowUp:  // "y" is taken while the explosion runs
          return event == GameEvent::Box || event == GameEvent::RunStart;
        case GameEvent::Escape:
          return event == GameEvent::Box;
        case GameEvent::Box:
          return event == GameEvent::RunStart;
        case GameEvent::Quit:
          return false;
      }
      return false;
    }();
    check(allowed, std::string("the cycle went from ") +
                       (before ? kNames[static_cast<int>(*before)] : "nothing") + " to " +
                       kNames[static_cast<int>(event)]);
    const GameState& s = sim_.game().state();
    if (event == GameEvent::Flight) {
      ++runs_;
      run_checkpoint_ = s.checkpoint;
      asteroid_was_active_ = false;
    }
    check_common(s);
  }

  const std::string& fault() const { return fault_; }
  bool quit() const { return last_event_ == GameEvent::Quit; }
  long frames() const { return frames_; }
  int runs() const { return runs_; }

 private:
  // Thrown on the first fault: the simulation stops there.
  void check(bool ok, const std::string& what) {
    if (ok || !fault_.empty()) return;
    const GameState& s = sim_.game().state();
    std::ostringstream text;
    text << what << " out of bounds at tick " << sim_.backend().tick() << ", distance "
         << s.distance;
    fault_ = text.str();
    throw SimulationStop{};
  }

  void check_common(const GameState& s) {
    if (s.tune_index != 0) tune_started_ = true;
    check(tune_started_ ? s.tune_index >= 1 && s.tune_index <= 9 : s.tune_index == 0, "tune_index");
    check(s.checkpoint % 1000 == 0 && s.checkpoint >= 0 && s.checkpoint <= 4000, "checkpoint");
    // The simulator sets the first run's checkpoint once start-up has cleared it.
    if (last_event_ != GameEvent::StartUp) {
      check(s.checkpoint >= highest_checkpoint_ && s.checkpoint >= checkpoint_, "checkpoint fell");
      highest_checkpoint_ = s.checkpoint;
    }
    check(sim_.platform().music.queued_entries() <= MusicPlayer::kQueueSize, "note queue");
  }

  void check_missile(const GameState& s) {
    check(s.missile_col >= 0 && s.missile_col <= 40, "missile_col");
    check(s.missile_dx >= -1 && s.missile_dx <= 1, "missile_dx");
    if (s.missile_col != 0) {
      check(s.missile_row >= 1 && s.missile_row <= 11, "missile_row");
      check(s.missile_period >= 7 && s.missile_period <= 14, "missile_period");
    } else {
      check(s.missile_row >= 0 && s.missile_row <= 11, "missile_row");
      check(s.missile_period == 0 || (s.missile_period >= 7 && s.missile_period <= 14),
            "missile_period");
    }
  }

  void check_fragment(const GameState& s) {
    check(s.fragment_col >= 0 && s.fragment_col <= 40, "fragment_col");
    check(s.fragment_row >= 0 && s.fragment_row <= 25, "fragment_row");
    check(s.fragment_dx >= -1 && s.fragment_dx <= 1, "fragment_dx");
    if (s.fragment_col != 0)
      check(s.fragment_period >= 1 && s.fragment_period <= 4, "fragment_period");
  }

  void check_asteroids(const GameState& s) {
    check(s.asteroid_col >= 0 && s.asteroid_col <= 40, "asteroid_col");
    check(s.asteroid_rows_left >= 0 && s.asteroid_rows_left <= 20, "asteroid_rows_left");
    const bool active = s.asteroid_col != 0;
    const bool in_belt = s.distance >= 3000 && s.distance < 4000;
    if (active && !asteroid_was_active_) {
      // Spawned this frame: nothing drawn yet.
      check(s.asteroid_width >= 1 && s.asteroid_width <= 3, "asteroid_width at spawn");
      check(s.asteroid_rows_left >= 6, "asteroid_rows_left at spawn");
    } else if (active && in_belt) {
      // A row was emitted: it ends in column 40 at the latest.
      check(s.asteroid_width >= 1 && s.asteroid_width <= 41 - s.asteroid_col, "asteroid_width");
      check(s.asteroid_rows_left >= 1, "asteroid_rows_left");
    } else if (active) {
      // Left over from the belt, never continued.
      check(s.asteroid_width >= 1 && s.asteroid_width <= 41, "asteroid_width");
    }
    asteroid_was_active_ = active;
  }

  Simulation& sim_;
  int checkpoint_;                       // the checkpoint it started from
  int run_checkpoint_ = 0;               // where the current run started
  int highest_checkpoint_ = 0;           // the checkpoint never falls below this
  bool tune_started_ = false;            // tune_index is 1..9 from the first tune on
  bool asteroid_was_active_ = false;     // a band was active after the last frame
  std::optional<GameEvent> last_event_;  // the last moment of the cycle seen
  std::uint64_t last_tick_ = 0;
  int frames_this_tick_ = 0;  // frames seen at that tick
  long frames_ = 0;           // flight frames seen
  int runs_ = 0;              // flights begun
  std::string fault_;         // the first fault found
};

TEST(Soak, RandomSessionsStayWithinTheGamesBounds) {
  const long wanted_runs = setting("LH_SOAK_RUNS", 200);
  const long wanted_frames = setting("LH_SOAK_FRAMES", 200000);
  const auto base_seed = static_cast<std::uint64_t>(setting("LH_SOAK_SEED", 1));
  long simulations = 0;
  long frames = 0;
  long game_runs = 0;
  long exits = 0;
  // Enough simulations for the frames too, with a bound in case flights are short.
  for (std::uint64_t n = 0; simulations < wanted_runs || frames < wanted_frames; ++n) {
    ASSERT_LT(simulations, 50 * wanted_runs + 1000) << "too few frames per simulation";
    const SoakRun run = random_run(base_seed * 1000003u + n);
    SimOptions options;
    options.start_tick = parse_start_time(run.start);
    options.checkpoint = static_cast<int16>(run.checkpoint);
    options.ticks = run.ticks;
    // Parsed as the simulator's --keys list, so the replay is the same run.
    options.inputs = parse_key_list(run.key_list());
    Simulation sim(options);
    Autopilot pilot(sim);
    Watch watch(sim, run.checkpoint);
    sim.set_event_observer([&](GameEvent event) {
      watch.event(event);
      if (!run.autopilot) return;
      if (event == GameEvent::Title) pilot.leave_title();
      // The box is answered, mostly with another run.
      if (event == GameEvent::Box) {
        const bool again = (run.seed + static_cast<std::uint64_t>(watch.runs())) % 10 != 0;
        pilot.press(sim.backend().tick() + 2, *key_of_name(again ? "y" : "n"), again ? "y" : "n");
      }
    });
    sim.set_frame_observer([&](const GameState& s, bool /*hit*/) {
      watch.frame(s);
      if (run.autopilot) pilot.steer(s);
    });
    const SimResult result = sim.run();
    ++simulations;
    frames += watch.frames();
    game_runs += watch.runs();
    if (result.ended) ++exits;
    const bool finished =
        result.ended ? result.exit_status == 0 && watch.quit() : result.last_tick >= run.ticks;
    if (!watch.fault().empty() || !finished) {
      ADD_FAILURE() << (watch.fault().empty() ? "the simulation neither ended nor ran its ticks"
                                              : watch.fault())
                    << "\nseed " << run.seed << (run.autopilot ? " (autopilot)" : "")
                    << "\nreplay: " << run.command_line(run.autopilot ? pilot.key_list() : "");
      return;
    }
  }
  std::printf("soak: %ld simulations, %ld runs, %ld flight frames, %ld program exits\n",
              simulations, game_runs, frames, exits);
}

}  // namespace
}  // namespace lh::testing
