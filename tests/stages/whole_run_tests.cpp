// Whole flights through the simulator, flown by the autopilot: the schedule of the five
// stages as a player meets it, from the start and from every checkpoint. Each expected
// value is a distance of the stage schedule, not a recording of an earlier run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/simulator/simulation.h"
#include "stages/autopilot.h"
#include "support/screen_cells.h"

namespace lh::testing {
namespace {

using test_support::row_codes;

using Announcement = std::pair<int, std::string>;  // distance, message

constexpr KeyPress kKeyY{21, 0, 'y'};  // the "y" key: scan code 21, no shift

// What a flight showed, frame by frame.
struct FlightLog {
  std::vector<int> distances;                       // of every frame, in order
  std::vector<int> checkpoints;                     // checkpoint after each frame
  std::vector<Announcement> announcements;          // messages started by a stage
  std::vector<std::pair<int, std::string>> sounds;  // music played in flight, by distance
  std::map<int, std::vector<int>> entry_rows;       // row 24 after the stage, by distance
  std::map<int, GameState> states;                  // the state after chosen frames
  std::map<int, int> missile_cells;                 // the missile's cell after chosen frames
  std::optional<int> blown_up_at;                   // distance of the explosion
  std::optional<int> escaped_at;                    // distance of the escape
  int first_missile_at = -1;                        // first frame with a missile in flight
  bool missile_glyph_before_spawn = false;          // a "!" on the field before that
  int first_frame_of_next_run = -1;                 // distance of the next run's first frame
  std::string replay;                               // the keys, as a --keys list
};

struct FlightPlan {
  std::uint32_t start_tick = HeadlessBackend::kNoonTick;
  int checkpoint = 0;
  int stop_after = 5200;    // the last distance to fly
  int crash_at = -1;        // fly into a hazard here
  bool play_again = false;  // answer the box with "y" and see the next run begin
};

FlightLog fly(const FlightPlan& plan, const std::vector<int>& keep_rows_at = {}) {
  SimOptions options;
  options.start_tick = plan.start_tick;
  options.checkpoint = static_cast<int16>(plan.checkpoint);
  options.ticks = 20000;
  Simulation sim(options);
  Autopilot pilot(sim);
  if (plan.crash_at >= 0) pilot.crash_at(plan.crash_at);
  FlightLog log;
  bool flying = false;
  bool runs_again = false;
  const Game& game = sim.game();

  sim.set_play_observer([&](std::string_view music) {
    if (flying) log.sounds.emplace_back(game.state().distance, std::string(music));
  });
  sim.set_event_observer([&](GameEvent event) {
    const int distance = game.state().distance;
    switch (event) {
      case GameEvent::Title:
        pilot.leave_title();
        break;
      case GameEvent::Flight:
        flying = true;
        break;
      case GameEvent::BlowUp:
        flying = false;
        log.blown_up_at = distance;
        break;
      case GameEvent::Escape:
        flying = false;
        log.escaped_at = distance;
        break;
      case GameEvent::Box:
        if (!plan.play_again || runs_again) throw SimulationStop{};
        runs_again = true;
        // A few times over, in case the box is still being drawn when the first arrives.
        for (std::uint64_t t = 1; t <= 20; t += 2)
          pilot.press(sim.backend().tick() + t, kKeyY, "y");
        break;
      default:
        break;
    }
  });
  sim.set_frame_observer([&](const GameState& s, bool /*hit*/) {
    if (runs_again) {
      log.first_frame_of_next_run = s.distance;
      throw SimulationStop{};
    }
    log.distances.push_back(s.distance);
    log.checkpoints.push_back(s.checkpoint);
    if (s.marquee_pos == 1 && !s.message.empty())
      log.announcements.emplace_back(s.distance, s.message);
    if (log.first_missile_at < 0) {
      if (s.missile_col != 0) {
        log.first_missile_at = s.distance;
      } else {
        for (int row = 1; row <= 11; ++row) {
          const auto codes = row_codes(sim.platform().screen, row);
          if (std::count(codes.begin(), codes.end(), '!') > 0)
            log.missile_glyph_before_spawn = true;
        }
      }
    }
    if (s.distance >= 5000 ||
        std::find(keep_rows_at.begin(), keep_rows_at.end(), s.distance) != keep_rows_at.end()) {
      const Screen& screen = sim.platform().screen;
      log.entry_rows[s.distance] = row_codes(screen, 24);
      log.states[s.distance] = s;
      if (s.missile_col != 0) {
        log.missile_cells[s.distance] = screen.recognise_cell(s.missile_row, s.missile_col);
      }
    }
    if (s.distance >= plan.stop_after) throw SimulationStop{};
    pilot.steer(s);
  });
  sim.run();
  log.replay = pilot.key_list();
  return log;
}

// The alarms of a stage: the tone, the distance it first and last sounds and how often.
struct Alarm {
  int stage;
  const char* tone;
  int first, last, count;
};
constexpr std::array<Alarm, 5> kAlarms{{
    {1, "MB MN O1 T255 C8", 120, 960, 15},
    {2, "MB MN O1 T255 D8", 1125, 1980, 20},
    {3, "MB MN O1 T255 E8", 2130, 2970, 29},
    {4, "MB MN O1 T255 F8", 3150, 3990, 29},
    {5, "MB O1 T255 F8", 4185, 4995, 55},
}};

std::vector<int> alarm_distances(const FlightLog& log, const Alarm& alarm) {
  std::vector<int> found;
  for (const auto& [distance, music] : log.sounds) {
    if (music == alarm.tone && distance / 1000 + 1 == alarm.stage) found.push_back(distance);
  }
  return found;
}

// Row 24 of a canyon frame: the walls of width w, the channel between them holding
// nothing but what a mine or a fragment may have left.
void expect_canyon_row(const std::vector<int>& row, int w, const GameState& s) {
  for (int column = 1; column <= 40; ++column) {
    SCOPED_TRACE(::testing::Message() << "column " << column);
    const int code = row[static_cast<std::size_t>(column - 1)];
    // A fragment entering on row 24 blanks its cell and draws itself beside it.
    if (s.fragment_row == 24 && std::abs(column - s.fragment_col) <= 1) continue;
    if (column <= w || column > 40 - w) {
      EXPECT_EQ(code, 219);
    } else if (column == w + 1) {
      EXPECT_EQ(code, 221);
    } else if (column == 40 - w) {
      EXPECT_EQ(code, 222);
    } else {
      EXPECT_TRUE(code == ' ' || code == 'X') << code;
    }
  }
}

TEST(WholeRun, FlightFromTheStartKeepsTheScheduleOfAllFiveStages) {
  const FlightLog log = fly({}, {120, 121, 4061, 4062, 4999});
  SCOPED_TRACE("replay: lunar-hopper-sim --keys " + log.replay);
  ASSERT_FALSE(log.blown_up_at) << "the autopilot was hit at " << *log.blown_up_at;
  ASSERT_EQ(log.escaped_at, 5151);

  // Every distance once, in order, the last one flown being 5150.
  ASSERT_EQ(log.distances.size(), 5151u);
  for (std::size_t i = 0; i < log.distances.size(); ++i) ASSERT_EQ(log.distances[i], int(i));

  const std::vector<Announcement> expected{
      {60, " INCOMING MISSILES!"}, {1000, " APPROACHING MINE BARRIER!"},
      {1066, " CHECKPOINT SAVED"}, {2000, " APPROACHING FRAGMENT FIELD!"},
      {2068, " CHECKPOINT SAVED"}, {3000, " APPROACHING ASTEROID BELT!"},
      {3067, " CHECKPOINT SAVED"}, {4000, " APPROACHING CANYON!"},
      {4060, " CHECKPOINT SAVED"}, {4117, " MORE MISSILES DETECTED!"},
  };
  EXPECT_EQ(log.announcements, expected);

  for (const Alarm& alarm : kAlarms) {
    SCOPED_TRACE(alarm.tone);
    const std::vector<int> at = alarm_distances(log, alarm);
    ASSERT_EQ(static_cast<int>(at.size()), alarm.count);
    EXPECT_EQ(at.front(), alarm.first);
    EXPECT_EQ(at.back(), alarm.last);
    const int period = (at.back() - at.front()) / (alarm.count - 1);
    for (std::size_t i = 0; i < at.size(); ++i) {
      EXPECT_EQ(at[i], alarm.first + static_cast<int>(i) * period);
    }
  }

  // The checkpoint is saved in the frame of its message and kept from then on.
  for (std::size_t i = 0; i < log.distances.size(); ++i) {
    const int d = log.distances[i];
    const int expected_checkpoint = d >= 4060   ? 4000
                                    : d >= 3067 ? 3000
                                    : d >= 2068 ? 2000
                                    : d >= 1066 ? 1000
                                                : 0;
    ASSERT_EQ(log.checkpoints[i], expected_checkpoint) << "at " << d;
  }

  // The first missile starts at 120, on row 1, and is drawn there at 121.
  EXPECT_EQ(log.first_missile_at, 120);
  EXPECT_FALSE(log.missile_glyph_before_spawn);
  const GameState& at121 = log.states.at(121);
  ASSERT_NE(at121.missile_col, 0);
  EXPECT_EQ(at121.missile_row, 121 % at121.missile_period == 0 ? 2 : 1);
  EXPECT_EQ(log.missile_cells.at(120), ' ') << "spawned, not drawn yet";
  EXPECT_EQ(log.missile_cells.at(121), '!');

  // The canyon's entry row.
  expect_canyon_row(log.entry_rows.at(4061), 1, log.states.at(4061));
  expect_canyon_row(log.entry_rows.at(4062), 2, log.states.at(4062));
  expect_canyon_row(log.entry_rows.at(4999), 17, log.states.at(4999));

  // Stage 6: 151 frames of empty space; nothing is drawn, no hazard moves.
  const GameState& last_canyon_frame = log.states.at(4999);
  for (int d = 5000; d <= 5150; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(log.entry_rows.at(d), std::vector<int>(40, ' '));
    const GameState& s = log.states.at(d);
    EXPECT_EQ(s.missile_col, last_canyon_frame.missile_col);
    EXPECT_EQ(s.missile_row, last_canyon_frame.missile_row);
    EXPECT_EQ(s.fragment_col, last_canyon_frame.fragment_col);
    EXPECT_EQ(s.fragment_row, last_canyon_frame.fragment_row);
  }
  EXPECT_FALSE(log.states.contains(5151));
}

struct CheckpointCase {
  int checkpoint;
  const char* approach;
  int saved_at;     // " CHECKPOINT SAVED"
  int first_alarm;  // the stage's first tone
};

class FromCheckpoint : public ::testing::TestWithParam<CheckpointCase> {};

TEST_P(FromCheckpoint, ShowsItsApproachInTheFirstFrameAndSavesAgain) {
  const CheckpointCase& c = GetParam();
  const FlightLog log = fly({.checkpoint = c.checkpoint, .stop_after = c.checkpoint + 200});
  SCOPED_TRACE("replay: lunar-hopper-sim --checkpoint " + std::to_string(c.checkpoint) +
               " --keys " + log.replay);
  ASSERT_FALSE(log.blown_up_at) << "the autopilot was hit at " << *log.blown_up_at;
  ASSERT_FALSE(log.distances.empty());
  EXPECT_EQ(log.distances.front(), c.checkpoint);
  ASSERT_GE(log.announcements.size(), 2u);
  EXPECT_EQ(log.announcements[0], Announcement(c.checkpoint, c.approach));
  EXPECT_EQ(log.announcements[1], Announcement(c.saved_at, " CHECKPOINT SAVED"));
  for (int checkpoint : log.checkpoints) EXPECT_EQ(checkpoint, c.checkpoint);
  const Alarm& alarm = kAlarms[static_cast<std::size_t>(c.checkpoint / 1000)];
  const std::vector<int> at = alarm_distances(log, alarm);
  ASSERT_FALSE(at.empty());
  EXPECT_EQ(at.front(), c.first_alarm);
}

INSTANTIATE_TEST_SUITE_P(
    WholeRun, FromCheckpoint,
    ::testing::Values(CheckpointCase{1000, " APPROACHING MINE BARRIER!", 1066, 1125},
                      CheckpointCase{2000, " APPROACHING FRAGMENT FIELD!", 2068, 2130},
                      CheckpointCase{3000, " APPROACHING ASTEROID BELT!", 3067, 3150},
                      CheckpointCase{4000, " APPROACHING CANYON!", 4060, 4185}),
    [](const ::testing::TestParamInfo<CheckpointCase>& case_info) {
      return "Checkpoint" + std::to_string(case_info.param.checkpoint);
    });

TEST(WholeRun, CanyonStartsNoNewMissileBefore4140) {
  const FlightLog log = fly({.checkpoint = 4000, .stop_after = 4140}, {4117});
  SCOPED_TRACE("replay: lunar-hopper-sim --checkpoint 4000 --keys " + log.replay);
  ASSERT_FALSE(log.blown_up_at);
  EXPECT_EQ(log.announcements.back(), Announcement(4117, " MORE MISSILES DETECTED!"));
  EXPECT_EQ(log.first_missile_at, 4140);
}

// A run that ends one frame before its checkpoint's message keeps the old checkpoint;
// one that ends in that frame has saved it. The next run starts from what was kept.
TEST(WholeRun, CheckpointCountsOnlyOnceItsFrameIsReached) {
  struct Case {
    int crash_at, checkpoint;
  };
  for (const Case& c : {Case{1065, 0}, Case{1066, 1000}}) {
    SCOPED_TRACE(c.crash_at);
    // The autopilot needs a hazard within reach in the last frames; another start time
    // gives another field.
    std::optional<FlightLog> crashed;
    for (std::uint32_t attempt = 0; attempt < 16 && !crashed; ++attempt) {
      FlightLog log = fly({.start_tick = HeadlessBackend::kNoonTick + attempt * 9973,
                           .stop_after = c.crash_at + 5,
                           .crash_at = c.crash_at,
                           .play_again = true});
      if (log.blown_up_at == c.crash_at) crashed = std::move(log);
    }
    ASSERT_TRUE(crashed) << "no start time let the autopilot end the run at " << c.crash_at;
    EXPECT_EQ(crashed->checkpoints.back(), c.checkpoint);
    EXPECT_EQ(crashed->first_frame_of_next_run, c.checkpoint);
  }
}

}  // namespace
}  // namespace lh::testing
