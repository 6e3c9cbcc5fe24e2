// The five stage handlers, one frame at a time: their messages, checkpoints and alarm
// tones on the distances of the schedule, the order of their hazard operations, the
// canyon walls, and what becomes of a hazard's state when the stage changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "stages/field_fixture.h"

namespace lh::testing {
namespace {

// Puts a stage handler into a prepared state, runs it for one frame and compares the game state,
// row 24, the music played and the number of random draws with the schedule. The handlers take no
// arguments, so run_stage() passes the distance through the shared state s. Most tests walk a
// table of cases within one fixture, so whatever a case leaves in s, on the screen or in the music
// log must be reset before the next one. The strike sound below is kept apart because tones()
// filters it out.
const std::string kStrikeSound = "MB T255 O1 L1 D8";

class StageTest : public FieldTest {
 protected:
  // Runs the handler of a stage (1 to 5) for one frame at a distance.
  void run_stage(int stage, int distance) {
    s.distance = static_cast<int16>(distance);
    switch (stage) {
      case 1:
        game.stage_incoming_missiles();
        break;
      case 2:
        game.stage_mine_barrier();
        break;
      case 3:
        game.stage_fragment_field();
        break;
      case 4:
        game.stage_asteroid_belt();
        break;
      case 5:
        game.stage_canyon();
        break;
      default:
        // FAIL() returns from run_stage() alone; the calling test records the failure and carries
        // on.
        FAIL() << "no stage " << stage;
    }
  }
  // Keeps the order and any repeats of the music played since the log was last cleared, so a
  // strike in the same frame cannot upset an alarm comparison.
  std::vector<std::string> tones() const {
    std::vector<std::string> result;
    std::copy_if(played.begin(), played.end(), std::back_inserter(result),
                 [](const std::string& m) { return m != kStrikeSound; });
    return result;
  }
  // Row 24 as the canyon walls of width w leave it.
  static std::vector<int> wall_row(int w) {
    std::vector<int> codes(40, kBlank);
    // Fills inwards from both edges: column 1 sets indices 0 and 39, column 2 sets 1 and 38.
    for (int column = 1; column <= w; ++column) {
      codes[static_cast<std::size_t>(column - 1)] = kWallBlock;
      codes[static_cast<std::size_t>(40 - column)] = kWallBlock;
    }
    // The half blocks sit just inside the walls. With w = 17 they take columns 18 and 23, leaving
    // 19 to 22 open; above w = 19 the two sides would overlap.
    codes[static_cast<std::size_t>(w)] = 221;       // column w + 1
    codes[static_cast<std::size_t>(39 - w)] = 222;  // column 40 - w
    return codes;
  }
};

TEST_F(StageTest, AnnouncesAndSavesCheckpointsOnTheirDistances) {
  struct Case {
    int stage, distance;
    const char* message;  // nullptr: nothing announced
    int checkpoint;       // after the frame, from 0 before it
  };
  // Neighbouring distances show that a message belongs to one exact frame. The saved checkpoint is
  // the start of the stage, not the current distance: 1066 saves 1000.
  const std::array<Case, 17> cases{{
      {1, 59, nullptr, 0},
      {1, 60, " INCOMING MISSILES!", 0},
      {1, 61, nullptr, 0},
      {2, 1000, " APPROACHING MINE BARRIER!", 0},
      {2, 1065, nullptr, 0},
      {2, 1066, " CHECKPOINT SAVED", 1000},
      {2, 1067, nullptr, 0},
      {3, 2000, " APPROACHING FRAGMENT FIELD!", 0},
      {3, 2068, " CHECKPOINT SAVED", 2000},
      {4, 3000, " APPROACHING ASTEROID BELT!", 0},
      {4, 3066, nullptr, 0},
      {4, 3067, " CHECKPOINT SAVED", 3000},
      {5, 4000, " APPROACHING CANYON!", 0},
      {5, 4060, " CHECKPOINT SAVED", 4000},
      {5, 4061, nullptr, 0},
      {5, 4117, " MORE MISSILES DETECTED!", 0},
      {5, 4118, nullptr, 0},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stage " << c.stage << " at " << c.distance);
    s.checkpoint = 0;
    // Position 7 and the earlier text are markers: a silent frame must leave both alone, while a
    // new message replaces the text and restarts the marquee at 1.
    s.marquee_pos = 7;
    s.message = "earlier message";
    run_stage(c.stage, c.distance);
    if (c.message != nullptr) {
      EXPECT_EQ(s.message, c.message);
      EXPECT_EQ(s.marquee_pos, 1);
    } else {
      EXPECT_EQ(s.message, "earlier message");
      EXPECT_EQ(s.marquee_pos, 7);
    }
    EXPECT_EQ(s.checkpoint, c.checkpoint);
  }
}

TEST_F(StageTest, SoundsEachStagesAlarmInItsOwnRhythm) {
  struct Case {
    int stage, distance;
    const char* tone;  // nullptr: none
  };
  // Some silent rows are on the beat but too early: stage 2 sounds every 45 from 1125, so 1080 (24
  // x 45) must stay quiet. Others, such as 1150, are off the beat.
  const std::array<Case, 22> cases{{
      {1, 100, nullptr},
      {1, 120, "MB MN O1 T255 C8"},
      {1, 150, nullptr},
      {1, 960, "MB MN O1 T255 C8"},
      {2, 1035, nullptr},
      {2, 1080, nullptr},
      {2, 1125, "MB MN O1 T255 D8"},
      {2, 1150, nullptr},
      {2, 1980, "MB MN O1 T255 D8"},
      {3, 2100, nullptr},
      {3, 2130, "MB MN O1 T255 E8"},
      {3, 2145, nullptr},
      {3, 2970, "MB MN O1 T255 E8"},
      {4, 3120, nullptr},
      {4, 3150, "MB MN O1 T255 F8"},
      {4, 3165, nullptr},
      {4, 3990, "MB MN O1 T255 F8"},
      {5, 4170, nullptr},
      {5, 4185, "MB O1 T255 F8"},
      {5, 4190, nullptr},
      {5, 4200, "MB O1 T255 F8"},
      {5, 4995, "MB O1 T255 F8"},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stage " << c.stage << " at " << c.distance);
    platform.screen.clear();
    played.clear();
    run_stage(c.stage, c.distance);
    // Comparing the whole list also catches a tone played twice or an extra one.
    EXPECT_EQ(tones(), c.tone ? std::vector<std::string>{c.tone} : std::vector<std::string>{});
  }
}

TEST_F(StageTest, MissilesStartOnlyFromDistanceHundred) {
  struct Case {
    int distance;
    bool spawns;
  };
  for (const Case& c : {Case{60, false}, Case{90, false}, Case{120, true}}) {
    SCOPED_TRACE(c.distance);
    // Column 0 means no missile is in flight; without this reset a missile from an earlier case
    // would count as a new one.
    s.missile_col = 0;
    arrange_draws(2, [](const auto&) { return true; });
    run_stage(1, c.distance);
    EXPECT_EQ(s.missile_col != 0, c.spawns);
    // Too early a distance must not use up any random numbers, as that would shift the draws of
    // later hazards.
    EXPECT_EQ(draws_made(), c.spawns ? 2 : 0);
  }
}

TEST_F(StageTest, AsteroidBeltRunsMineThenFragmentThenBand) {
  s.ship_col = 20;
  // The position of each draw reveals the order: u[1] places the mine, u[2] and u[3] set up the
  // fragment, u[4] to u[6] the band. Swapping two hazards would hand them each other's numbers.
  const auto u = arrange_draws(7, [](const auto&) { return true; });
  run_stage(4, 3010);
  EXPECT_EQ(draws_made(), 7);
  EXPECT_EQ(cell(24, int_of(u[1], 40)), 'X');
  EXPECT_EQ(s.fragment_col, int_of(u[2], 40));
  EXPECT_EQ(s.fragment_period, int_of(u[3], 4));
  EXPECT_EQ(s.asteroid_col, int_of(u[4], 40));
  EXPECT_EQ(s.asteroid_width, int_of(u[5], 3));
  EXPECT_EQ(s.asteroid_rows_left, int_of(u[6], 15) + 5);
}

TEST_F(StageTest, FragmentFieldCoversAMineOfTheSameFrame) {
  // The fragment enters where this frame's mine falls and steps aside: the mine is gone.
  s.fragment_col = 10;
  // Row 25 is one below the entry row, and a period of 1 divides every distance, so the fragment
  // steps up to row 24 in this very frame.
  s.fragment_row = 25;
  s.fragment_dx = 1;
  s.fragment_period = 1;
  arrange_draws(2, [](const auto& u) { return int_of(u[1], 40) == 10; });
  run_stage(3, 2500);
  // Were the fragment handled before the mine, an X would remain here.
  EXPECT_EQ(cell(24, 10), kBlank);
  EXPECT_EQ(cell(24, 11), '#');
}

TEST_F(StageTest, CanyonWallsGrowOverTheStage) {
  struct Case {
    int distance, w;
  };
  // The pairs straddle the frames where the walls widen. These widths fit 1 + (distance - 3999) *
  // 16 / 1000, rounded down: 4123 gives 1 + 1.98, so 2, and 4124 gives 1 + 2, so 3.
  const std::array<Case, 8> cases{{
      {4000, 1},
      {4061, 1},
      {4062, 2},
      {4123, 2},
      {4124, 3},
      {4937, 16},
      {4998, 16},
      {4999, 17},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    platform.screen.clear();
    s.distance = static_cast<int16>(c.distance);
    // Calls the wall drawing directly, so no mine or fragment can disturb the comparison of the
    // full row.
    game.draw_canyon_walls();
    EXPECT_EQ(row_codes(24), wall_row(c.w));
    EXPECT_EQ(cell_colour(24, 1), colour_entry(6));
    EXPECT_EQ(cell_colour(24, 40), colour_entry(6));
  }
}

TEST_F(StageTest, CanyonKeepsMinesOffItsWalls) {
  struct Case {
    const char* name;
    int mine_column;
    bool placed;
  };
  const std::array<Case, 4> cases{{
      {"left wall", 5, false},
      {"left half block", 18, false},
      {"channel", 20, true},
      {"right half block", 23, false},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.screen.clear();
    s.fragment_col = 0;  // the fragment is only spawned this frame, not drawn
    arrange_draws(2, [&](const auto& u) { return int_of(u[1], 40) == c.mine_column; });
    run_stage(5, 4999);  // w = 17: columns 19 to 22 are free
    std::vector<int> expected = wall_row(17);
    if (c.placed) expected[static_cast<std::size_t>(c.mine_column - 1)] = 'X';
    // A rejected mine must leave the walls whole and must not turn up in another column either.
    EXPECT_EQ(row_codes(24), expected);
  }
}

TEST_F(StageTest, CanyonStartsNewMissilesOnlyAfterItsSecondWarning) {
  struct Case {
    int distance;
    bool spawns;
  };
  // The second warning comes at 4117, so the first two distances lie before it and 4140 after it.
  for (const Case& c : {Case{4020, false}, Case{4110, false}, Case{4140, true}}) {
    SCOPED_TRACE(c.distance);
    s.missile_col = 0;
    run_stage(5, c.distance);
    EXPECT_EQ(s.missile_col != 0, c.spawns);
  }
}

TEST_F(StageTest, MissileWaitsThroughFragmentsAndAsteroidsAndFliesOnInTheCanyon) {
  s.missile_row = 5;
  s.missile_col = 10;
  s.missile_dx = 1;
  s.missile_period = 7;
  // Neither 2999, 3000 nor 3999 is a multiple of 7, so the row would stay 5 even if the missile
  // flew; the unchanged column is what proves that it waits.
  run_stage(3, 2999);
  run_stage(4, 3000);
  run_stage(4, 3999);
  EXPECT_EQ(s.missile_row, 5);
  EXPECT_EQ(s.missile_col, 10);
  EXPECT_EQ(s.missile_dx, 1);
  EXPECT_EQ(s.missile_period, 7);
  // Removes earlier drawing, so the missile glyph found below must come from the canyon frame.
  platform.screen.clear();
  run_stage(5, 4000);  // 4000 is no multiple of 7: the missile moves without a step
  EXPECT_EQ(s.missile_col, 11);
  EXPECT_EQ(s.missile_row, 5);
  EXPECT_EQ(cell(5, 11), '!');
}

TEST_F(StageTest, MissileDueToDropIsDroppedInTheCanyon) {
  s.missile_row = 11;
  s.missile_col = 10;
  s.missile_period = 7;
  // At 4000 no new missile can start yet, so column 0 afterwards means the old one was dropped and
  // not replaced.
  run_stage(5, 4000);
  EXPECT_EQ(s.missile_col, 0);
}

TEST_F(StageTest, AsteroidBandLeftAtTheEndOfTheBeltIsNeverContinued) {
  s.asteroid_col = 10;
  s.asteroid_width = 3;
  s.asteroid_rows_left = 9;
  for (int distance : {4000, 4001, 4500}) {
    platform.screen.clear();
    run_stage(5, distance);
    const std::vector<int> row = row_codes(24);
    EXPECT_EQ(std::count(row.begin(), row.end(), kAsteroid), 0);
  }
  // The leftover band keeps its values: the canyon neither draws it nor counts down its rows.
  EXPECT_EQ(s.asteroid_col, 10);
  EXPECT_EQ(s.asteroid_width, 3);
  EXPECT_EQ(s.asteroid_rows_left, 9);
}

}  // namespace
}  // namespace lh::testing
