// The flight frame loop: moves and clamps, the trail, the score, the collision test,
// the keyboard fallback and the pace of the frames, watched pass by pass.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/game_fixture.h"

namespace lh::testing {
namespace {

class FlightTest : public GameTest {
 protected:
  FlightTest() = default;
  explicit FlightTest(SimOptions options) : GameTest(std::move(options)) {}

  // Leaves the title with a plain key as soon as it waits; stops at an explosion.
  void leave_title_with_a_key() {
    recorder.event_action = [this](GameEvent event) {
      if (event == GameEvent::Title) press_next_tick(kKeyA);
      if (event == GameEvent::BlowUp) throw SimulationStop{};
    };
  }
  // Runs after the collision test of every pass: `action(pass)` with pass counted from 1;
  // stops the game after `passes` passes.
  void on_each_pass(std::size_t passes, std::function<void(std::size_t)> action) {
    recorder.frame_action = [this, passes, action](const GameState&, bool) {
      const std::size_t pass = recorder.passes.size();
      action(pass);
      if (pass >= passes) throw SimulationStop{};
    };
  }
};

TEST_F(FlightTest, FirstPassesScoreRowPlusDistanceOver310EachOnTheirOwnTick) {
  leave_title_with_a_key();
  std::vector<std::uint64_t> ticks;
  on_each_pass(3, [&](std::size_t) { ticks.push_back(backend.tick()); });
  EXPECT_FALSE(run_program().has_value());

  ASSERT_EQ(recorder.passes.size(), 3u);
  // The first pass counts no distance; the stage sees 0, 1, 2 in turn.
  EXPECT_EQ(recorder.passes[0].distance, 0);
  EXPECT_EQ(recorder.passes[1].distance, 1);
  EXPECT_EQ(recorder.passes[2].distance, 2);
  EXPECT_EQ(recorder.passes[0].score, 8.0F);
  const single second = static_cast<single>(8.0 + (8.0 + 1.0 / 310.0));
  EXPECT_EQ(recorder.passes[1].score, second);
  EXPECT_EQ(recorder.passes[2].score, static_cast<single>(double{second} + (8.0 + 2.0 / 310.0)));
  // The best score follows the run's score from the start of the program.
  EXPECT_EQ(recorder.passes[2].high_score, recorder.passes[2].score);
  // Each whole pass waits for exactly the next clock tick.
  EXPECT_EQ(ticks[2] - ticks[1], 1u);
}

TEST_F(FlightTest, BestScoreOnlyRisesOnceTheRunPassesIt) {
  recorder.event_action = [this](GameEvent event) {
    if (event == GameEvent::Title) {
      s.high_score = 20.0F;
      press_next_tick(kKeyA);
    }
  };
  on_each_pass(3, [](std::size_t) {});
  run_program();
  ASSERT_EQ(recorder.passes.size(), 3u);
  EXPECT_EQ(recorder.passes[0].high_score, 20.0F);                     // score 8
  EXPECT_EQ(recorder.passes[1].high_score, 20.0F);                     // score 16.003
  EXPECT_EQ(recorder.passes[2].high_score, recorder.passes[2].score);  // score 24.009
}

// Moves given to the handlers after a pass, and where the ship is in the pass after.
struct MoveCase {
  const char* name;
  std::vector<std::pair<int, int>> moves;  // (dx, dy) applied after pass 1, 2, ...
  std::vector<int> cols;                   // ship_col of pass 2, 3, ...
  std::vector<int> rows;                   // ship_row of pass 2, 3, ...
};

void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name;
}

class FlightMoveTest : public FlightTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(FlightMoveTest, AppliesTheWholeSumAndClampsToTheField) {
  const MoveCase& c = GetParam();
  leave_title_with_a_key();
  on_each_pass(c.moves.size() + 1, [&](std::size_t pass) {
    if (pass > 1) {
      // Nothing is stored up beyond the clamp.
      EXPECT_EQ(s.pending_dx, 0) << "pass " << pass;
      EXPECT_EQ(s.pending_dy, 0) << "pass " << pass;
    }
    if (pass > c.moves.size()) return;
    auto [dx, dy] = c.moves[pass - 1];
    for (; dx < 0; ++dx) game.on_key_left();
    for (; dx > 0; --dx) game.on_key_right();
    for (; dy < 0; ++dy) game.on_key_up();
    for (; dy > 0; --dy) game.on_key_down();
  });
  run_program();
  ASSERT_EQ(recorder.passes.size(), c.moves.size() + 1);
  for (std::size_t i = 0; i < c.moves.size(); ++i) {
    SCOPED_TRACE("pass " + std::to_string(i + 2));
    EXPECT_FALSE(recorder.passes[i + 1].hit);
    EXPECT_EQ(recorder.passes[i + 1].ship_col, c.cols[i]);
    EXPECT_EQ(recorder.passes[i + 1].ship_row, c.rows[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Moves, FlightMoveTest,
    ::testing::Values(
        MoveCase{"HoldingRightAtColumn40", {{25, 0}, {1, 0}, {1, 0}}, {40, 40, 40}, {8, 8, 8}},
        MoveCase{"ThreeLeftsAtColumn2", {{-18, 0}, {-3, 0}}, {2, 1}, {8, 8}},
        MoveCase{"PastTheTopAndBottom", {{0, -9}, {0, 30}}, {20, 20}, {1, 20}},
        // Up once: the ship moves onto its own trail mark, which is safe.
        MoveCase{"UpOnceOntoItsTrail", {{0, -1}}, {20}, {7}}),
    CaseName{});

// Three Left presses while pass 2 waits for its tick: as separate arrivals, each woken
// out of an idle and followed by the game's polls, they add up; arriving together
// they merge into one hit, as presses between two polls do.
class FlightArrivalTest : public FlightTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FlightArrivalTest, SeparateArrivalsWithinATickAddUpAndTogetherMerge) {
  const bool separate = GetParam();
  leave_title_with_a_key();
  std::vector<std::uint64_t> ticks;
  on_each_pass(3, [&](std::size_t pass) {
    ticks.push_back(backend.tick());
    if (pass != 2) return;
    for (std::uint32_t arrival = 1; arrival <= 3; ++arrival) {
      backend.schedule_key(backend.tick(), kPadLeft, separate ? arrival : 1);
    }
  });
  run_program();
  ASSERT_EQ(recorder.passes.size(), 3u);
  EXPECT_EQ(recorder.passes[2].ship_col, separate ? 17 : 19);
  EXPECT_EQ(ticks[2] - ticks[1], 1u) << "an arrival wakes the game without moving the clock";
}

INSTANTIATE_TEST_SUITE_P(Arrivals, FlightArrivalTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "Separate" : "Together";
                         });

TEST_F(FlightTest, TrailMarksRiseAboveTheShipAndNoneIsLeftFromRow1) {
  leave_title_with_a_key();
  std::vector<std::string> column;  // column 20, rows 1..12, at each pass's collision test
  on_each_pass(4, [&](std::size_t pass) {
    std::string text;
    for (int row = 1; row <= 12; ++row) text += static_cast<char>(cell(row, 20));
    column.push_back(text);
    if (pass == 2) {
      for (int i = 0; i < 7; ++i) game.on_key_up();  // row 8 -> 1 in pass 3
    }
  });
  run_program();
  ASSERT_EQ(column.size(), 4u);
  // The ship is not drawn yet when the cell is tested; its last glyph is now a mark.
  EXPECT_EQ(column[0], "       *    ");  // pass 1: the mark at the start cell (8, 20)
  EXPECT_EQ(column[1], "      *     ");  // the "V" scrolled to row 7 and was marked
  EXPECT_EQ(column[2], "     **     ");  // pass 3: ship now at row 1
  // Pass 4: the "V" of row 1 has left the screen; prev_row 0 prints no mark.
  EXPECT_EQ(column[3], "    **      ");
  EXPECT_EQ(recorder.passes[3].prev_row, 0);
  EXPECT_EQ(s.colour(1), 1) << "no platform operation failed";
}

// A glyph that the scroll brings into the ship's cell at the next pass.
struct CollisionCase {
  const char* name;
  int code;
  bool hit;
};

void PrintTo(const CollisionCase& c, std::ostream* os) {
  *os << c.name;
}

class FlightCollisionTest : public FlightTest,
                            public ::testing::WithParamInterface<CollisionCase> {};

TEST_P(FlightCollisionTest, OnlyBlankTrailAndShipAreSafe) {
  const CollisionCase& c = GetParam();
  leave_title_with_a_key();
  on_each_pass(3, [&](std::size_t pass) {
    if (pass == 1) put(9, 20, static_cast<char>(c.code), 14);  // rises to (8, 20)
  });
  run_program();
  ASSERT_GE(recorder.passes.size(), 2u);
  EXPECT_EQ(recorder.passes[1].hit, c.hit);
  EXPECT_EQ(recorder.count(GameEvent::BlowUp), c.hit ? 1 : 0);
  if (!c.hit) {
    EXPECT_EQ(recorder.passes.size(), 3u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, FlightCollisionTest,
    ::testing::Values(CollisionCase{"Blank", ' ', false}, CollisionCase{"Trail", '*', false},
                      CollisionCase{"Ship", 'V', false}, CollisionCase{"MissileTrail", '.', true},
                      CollisionCase{"Missile", '!', true}, CollisionCase{"Mine", 'X', true},
                      CollisionCase{"Asteroid", 178, true}, CollisionCase{"Wall", 219, true}),
    CaseName{});

TEST_F(FlightTest, StarDrawnOverAHazardIsGoneBeforeTheCellIsTested) {
  leave_title_with_a_key();
  on_each_pass(4, [&](std::size_t pass) {
    // Pass 1 has no time left for the stars: it waits for the title's last deadline.
    if (pass == 2) {
      put(9, 20, '.', 14);
      // Star 1 moves first in this pass's idle time, onto a black pixel of that cell,
      // which then no longer matches any glyph.
      s.star_x(1) = 8 * 19;
      s.star_y(1) = static_cast<int16>(8 * 8 + 1 + s.star_speed(1));
    }
  });
  run_program();
  ASSERT_EQ(recorder.passes.size(), 3u);
  EXPECT_EQ(s.star_y(1), 8 * 8 + 1) << "the star was drawn in the dot's cell";
  EXPECT_TRUE(recorder.passes[2].hit);
}

// Keys typed in flight that reach the keyboard buffer, and the column two passes later.
struct TypedCase {
  const char* name;
  std::vector<KeyPress> keys;
  int col_next;   // ship_col in the pass after the keys were typed
  int col_after;  // and the pass after that
};

void PrintTo(const TypedCase& c, std::ostream* os) {
  *os << c.name;
}

class FlightTypedTest : public FlightTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(FlightTypedTest, CursorBlockMovesOnceAndEverythingElseIsSwallowed) {
  const TypedCase& c = GetParam();
  leave_title_with_a_key();
  on_each_pass(4, [&](std::size_t pass) {
    if (pass == 2) {
      for (const KeyPress& key : c.keys) type_now(key);
    }
  });
  run_program();
  ASSERT_EQ(recorder.passes.size(), 4u);
  EXPECT_EQ(recorder.passes[2].ship_col, c.col_next);
  EXPECT_EQ(recorder.passes[3].ship_col, c.col_after);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FlightTypedTest,
    ::testing::Values(TypedCase{"CursorBlockLeft", {kBlockLeft}, 19, 19},
                      TypedCase{"OneMovePerFrameTheRestDropped",
                                {kBlockLeft, KeyPress{kScanRight, kExtended, -1}},
                                19,
                                19},
                      TypedCase{"PlainKeyFirstSwallowsTheMove", {kKeyA, kBlockLeft}, 20, 20}),
    CaseName{});

class MidnightFlightTest : public FlightTest {
 protected:
  MidnightFlightTest() : FlightTest(starting_at(kTicksPerDay - 1)) {}
};

// The title waits across midnight, and the first pass waits for the title's last
// deadline, taken before midnight.
TEST_F(MidnightFlightTest, FramesKeepTheirPaceAcrossMidnight) {
  leave_title_with_a_key();
  std::vector<std::uint64_t> ticks;
  on_each_pass(8, [&](std::size_t) { ticks.push_back(backend.tick()); });
  run_program();
  ASSERT_EQ(ticks.size(), 8u);
  for (std::size_t i = 2; i < ticks.size(); ++i) EXPECT_EQ(ticks[i] - ticks[i - 1], 1u) << i;
}

// A frame's wait for its deadline, by where the clock stands.
struct WaitCase {
  const char* name;
  std::uint32_t start_tick;    // time of day when the deadline is taken
  double offset_seconds;       // the deadline is the clock then plus this
  int idles_before;            // clock ticks that pass before the wait begins
  std::uint64_t ticks_waited;  // clock ticks the wait itself lets pass
};

void PrintTo(const WaitCase& c, std::ostream* os) {
  *os << c.name;
}

class WaitTest : public GameTest, public ::testing::WithParamInterface<WaitCase> {
 protected:
  WaitTest() : GameTest(starting_at(GetParam().start_tick)) {}
};

TEST_P(WaitTest, EndsAtTheFirstClockValueAtOrAboveItsDeadlineOrAtMidnight) {
  const WaitCase& c = GetParam();
  const auto deadline =
      static_cast<single>(static_cast<double>(platform.clock.clock_seconds()) + c.offset_seconds);
  for (int i = 0; i < c.idles_before; ++i) platform.clock.idle();
  const std::uint64_t start = backend.tick();
  GameInternals::wait_until(game, deadline);
  EXPECT_EQ(backend.tick() - start, c.ticks_waited);
}

INSTANTIATE_TEST_SUITE_P(
    Clock, WaitTest,
    ::testing::Values(WaitCase{"NextTick", HeadlessBackend::kNoonTick, 0.0167, 0, 1},
                      WaitCase{"AlreadyPassed", HeadlessBackend::kNoonTick, 0.0, 0, 0},
                      // Taken in the last tick before midnight: above every later value.
                      WaitCase{"WrapDuringTheWait", kTicksPerDay - 1, 0.0167, 0, 1},
                      WaitCase{"WaitBeginsAfterTheWrap", kTicksPerDay - 1, 0.0167, 1, 0}),
    CaseName{});

}  // namespace
}  // namespace lh::testing
