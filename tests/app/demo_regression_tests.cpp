// The committed demos (tests/demos) replayed by the simulator. Each must end with the
// facts expected of it and give a trace with the digest recorded here, so a change
// that alters the game fails one of them. While a demo replays, every flight frame is
// checked against the game's rules for the score, the best score, the distance and
// the checkpoints, so the expected facts are ones the rules give and not only what an
// earlier build happened to print. A change meant to alter the game re-records the
// digests (the failure message prints the new one).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/simulator/options.h"
#include "app/simulator/simulation.h"
#include "app/test_files.h"

namespace lh {
namespace {

using lh::testing::read_file;

// What a session ends with: how each run ended, then the game's state at the end.
struct EndFacts {
  std::string runs;  // each run's ending in order: "escape", "blow_up", "open" (quit in flight)
  single score;
  single best;
  int16 distance;
  int16 checkpoint;
  int16 ship_row;
  int16 ship_col;
  int16 text_colour;  // colour(15): 15, or 0 once the display refused the 16-colour mode
  std::uint64_t last_tick;
};

struct DemoCase {
  const char* name;  // tests/demos/NAME.demo
  EndFacts facts;
  std::uint64_t trace_digest;
};

// A failing case names its demo.
void PrintTo(const DemoCase& c, std::ostream* out) {
  *out << c.name;
}

// The distances at which a stage saves its checkpoint, and the checkpoint it saves.
const std::map<int16, int16> kCheckpointSaves = {
    {1066, 1000}, {2068, 2000}, {3067, 3000}, {4060, 4000}};
constexpr int16 kEscapeDistance = 5151;  // the first frame past 5150 ends the run
constexpr double kScoreDivisor = 310.0;
constexpr single kMissileStrike = 100.0F;

// Follows a replay and checks each flight frame against the rules: the score grows
// by the ship's row plus distance / 310 (and 100 when a missile strikes something
// else), the best score follows it, the distance grows by one a frame from the
// checkpoint the run starts at, and a checkpoint is saved only at its distance. Keeps
// the first fault found.
class RuleWatch {
 public:
  explicit RuleWatch(const Game& game) : game_(game) {}

  void on_event(GameEvent event) {
    const GameState& s = game_.state();
    switch (event) {
      case GameEvent::RunStart:
        if (in_run_) runs_.push_back("open");
        in_run_ = true;
        first_frame_ = true;
        prev_score_ = 0;
        break;
      case GameEvent::Escape:
        // The escaping pass scores like any other but is no traced frame.
        follow_pass(s);
        end_run("escape");
        if (s.distance != kEscapeDistance) {
          fault("escaped at distance " + std::to_string(s.distance));
        }
        break;
      case GameEvent::BlowUp:
        end_run("blow_up");
        if (!last_hit_) fault("blew up without a hit in its frame");
        break;
      default:
        break;
    }
  }

  void on_frame(const GameState& s, bool hit) {
    follow_pass(s);
    last_hit_ = hit;
  }

  // Each run's ending, a run still under way at the end counted as "open".
  std::string runs() const {
    std::vector<std::string> all = runs_;
    if (in_run_) all.push_back("open");
    std::string text;
    for (const std::string& run : all) text += (text.empty() ? "" : " ") + run;
    return text;
  }
  const std::string& first_fault() const { return fault_; }

 private:
  // One flight pass, checked against the one before it.
  void follow_pass(const GameState& s) {
    const std::string at = " at distance " + std::to_string(s.distance);
    if (first_frame_) {
      if (s.distance != prev_checkpoint_) fault("the run began away from its checkpoint" + at);
    } else if (s.distance != prev_distance_ + 1) {
      fault("the distance jumped" + at);
    }
    const single grown = to_single(
        static_cast<double>(prev_score_) +
        (static_cast<double>(s.ship_row) + static_cast<double>(s.distance) / kScoreDivisor));
    if (s.score != grown && s.score != to_single(static_cast<double>(grown) + kMissileStrike)) {
      fault("score " + std::to_string(s.score) + " where the rule gives " + std::to_string(grown) +
            at);
    }
    if (s.high_score != std::max(prev_best_, grown)) fault("best score off" + at);
    const auto save = kCheckpointSaves.find(s.distance);
    const int16 checkpoint = save != kCheckpointSaves.end() ? save->second : prev_checkpoint_;
    if (s.checkpoint != checkpoint) fault("checkpoint " + std::to_string(s.checkpoint) + at);
    first_frame_ = false;
    prev_distance_ = s.distance;
    prev_score_ = s.score;
    prev_best_ = s.high_score;
    prev_checkpoint_ = s.checkpoint;
  }

  void end_run(const char* ending) {
    runs_.push_back(ending);
    in_run_ = false;
  }
  void fault(const std::string& what) {
    if (fault_.empty()) fault_ = what;
  }

  const Game& game_;
  std::vector<std::string> runs_;
  bool in_run_ = false;
  bool first_frame_ = false;
  bool last_hit_ = false;
  int16 prev_distance_ = 0;
  int16 prev_checkpoint_ = 0;
  single prev_score_ = 0;
  single prev_best_ = 0;
  std::string fault_;
};

// 64-bit FNV-1a: enough to notice any change in a trace.
std::uint64_t digest(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325U;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3U;
  }
  return hash;
}

std::string hex(std::uint64_t value) {
  char text[19];
  std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
  return text;
}

class DemoRegression : public lh::testing::TestDirectory,
                       public ::testing::WithParamInterface<DemoCase> {};

TEST_P(DemoRegression, EndsWithItsFactsAndItsTrace) {
  const DemoCase& c = GetParam();
  const std::string demo = std::string(LH_DEMO_DIR) + "/" + c.name + ".demo";
  const std::string trace = (dir_ / "trace.jsonl").string();
  const char* argv[] = {"lunar-hopper-sim", "--demo", demo.c_str(), "--trace", trace.c_str()};
  CommandLine command = parse_command_line(5, argv);
  ASSERT_EQ(command.action, CommandLine::Action::Run) << command.message;
  Simulation sim(std::move(command.options));
  RuleWatch watch(sim.game());
  sim.set_event_observer([&](GameEvent event) { watch.on_event(event); });
  sim.set_frame_observer([&](const GameState& s, bool hit) { watch.on_frame(s, hit); });
  const SimResult result = sim.run();

  EXPECT_EQ(watch.first_fault(), "");
  // Every session here ends as the player ended it, with status 0.
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exit_status, 0);
  const GameState& s = sim.game().state();
  const EndFacts& want = c.facts;
  EXPECT_EQ(watch.runs(), want.runs);
  EXPECT_EQ(s.score, want.score);
  EXPECT_EQ(s.high_score, want.best);
  EXPECT_EQ(s.distance, want.distance);
  EXPECT_EQ(s.checkpoint, want.checkpoint);
  EXPECT_EQ(s.ship_row, want.ship_row);
  EXPECT_EQ(s.ship_col, want.ship_col);
  EXPECT_EQ(s.colour(kColourEntries), want.text_colour);
  EXPECT_EQ(result.last_tick, want.last_tick);
  EXPECT_EQ(hex(digest(read_file(trace))), hex(c.trace_digest)) << "the trace of " << c.name;
}

// The facts of each demo, and why they are what the rules give.
const DemoCase kDemos[] = {
    // The whole flight: every checkpoint saved on the way, the escape at distance 5151
    // (tick 5152: the flight starts at tick 2, the first pass adds no distance and
    // each tick after it is one frame), then Y, a run from the last checkpoint (4000)
    // that blows up, and N in the box. The best score is the first run's.
    {"escape_flight",
     {"escape blow_up", 754.54834F, 123975.141F, 4035, 4000, 8, 20, 15, 5400},
     0x9b8520afe5d6eb53},
    // Straight ahead from the start, across midnight, until hit; the window closed
    // during the closing box.
    {"crash_over_midnight",
     {"blow_up", 1397.79358F, 1397.79358F, 168, 0, 8, 20, 15, 800},
     0x28d08d5fb3163fee},
    // The display refuses the 16-colour mode; a signal ends the program in the box.
    {"four_colour",
     {"blow_up", 1577.79016F, 1577.79016F, 209, 0, 7, 19, 0, 300},
     0x8ef56653bc7c3135},
    // Two Up and two Left presses in one arrival each merge into one event: the ship
    // moves one row up and one column left from row 8, column 20. Escape by its key,
    // with the clock's move into tick 100: before that tick's frame.
    {"keys_together",
     {"open", 528.790344F, 528.790344F, 69, 0, 7, 19, 15, 100},
     0x6f0e12e7d88469b3},
    // The same presses each its own arrival: two rows up, two columns left. The quit
    // is the window's Escape request, after tick 100's frame.
    {"keys_apart", {"open", 496.016144F, 496.016144F, 70, 0, 6, 18, 15, 100}, 0x71d2fb2ac9ffb509},
    // keys_apart with a Pause and two losses of focus between its inputs: the game
    // clock stood still through each, so the run and its trace are keys_apart's.
    {"pause_and_focus_loss",
     {"open", 496.016144F, 496.016144F, 70, 0, 6, 18, 15, 100},
     0x71d2fb2ac9ffb509},
    // N while the explosion still runs ends the program before the box.
    {"answer_during_explosion",
     {"blow_up", 1526.30969F, 1526.30969F, 183, 0, 8, 20, 15, 250},
     0xaebdf9b2714f326d},
    // A session played in the window (Xvfb, SDL's dummy sound) and recorded there:
    // quick repeats, a pause, a crash, Y, a second flight and Escape.
    {"live_window",
     {"blow_up open", 273.809692F, 1507.11279F, 33, 0, 8, 20, 15, 324},
     0x95dcf5c980c8f337},
};

INSTANTIATE_TEST_SUITE_P(Demos, DemoRegression, ::testing::ValuesIn(kDemos),
                         [](const ::testing::TestParamInfo<DemoCase>& demo) {
                           return std::string(demo.param.name);
                         });

}  // namespace
}  // namespace lh
