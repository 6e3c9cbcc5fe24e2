// The hazard generators, one operation at a time on a real screen: what each draws on
// the field, what it reads back, and which random draws it makes in which order.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "stages/field_fixture.h"

namespace lh::testing {
namespace {

// Calls one mine, missile, fragment or asteroid operation at a time and compares game state,
// screen cells, colours and draw counts with expected values. A test sets fields of the shared
// state `s`, steers the generator with arrange_draws if the outcome depends on chance, then makes
// the call; draws_made counts from the state arranged last. A column of 0 means that no such
// hazard is active. State, screen and recorded music persist across the cases looped over in one
// test, so a loop resets what its checks depend on. No frame loop runs here, so tests put old
// glyphs where scrolling would have carried them.
constexpr int kMine = 'X';
constexpr int kMissile = '!';
constexpr int kMissileTrail = '.';
constexpr int kFragment = '#';
// Compared as a whole with the recorded music string, so any change in its text, even a space,
// fails the strike test.
const std::string kStrikeSound = "MB T255 O1 L1 D8";

using HazardTest = FieldTest;

// ---------------------------------------------------------------- mines

TEST_F(HazardTest, PlaceMineTriesWithTheChanceOfItsDistance) {
  struct Case {
    const char* name;
    int distance;
    double u_low, u_high;  // the first draw lies in [u_low, u_high)
    bool tries;
  };
  // The ranges bracket the chance from both sides: at 1000 it must lie between about 0.0009 and
  // 0.0011, at 1500 between about 0.5 and 0.51. From 2000 on, even a draw close to 1 has to lead
  // to a try.
  const std::array<Case, 8> cases{{
      {"barrier start, u under 0.001", 1000, 0.0, 0.0009, true},
      {"barrier start, u over 0.001", 1000, 0.0011, 0.01, false},
      {"barrier middle, u under its chance", 1500, 0.45, 0.5, true},
      {"barrier middle, u over its chance", 1500, 0.51, 0.6, false},
      {"barrier end, u near 1", 1999, 0.999, 1.0, true},
      {"fragment field, u near 1", 2000, 0.999, 1.0, true},
      {"asteroid belt, u near 1", 3500, 0.99, 1.0, true},
      {"canyon, u near 1", 4999, 0.99, 1.0, true},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.screen.clear();
    s.distance = static_cast<int16>(c.distance);
    // Only the first draw is constrained. The second is left free and returned, so the expected
    // column is computed from whatever value the search happened to find.
    const auto draws =
        arrange_draws(2, [&](const auto& u) { return u[0] >= c.u_low && u[0] < c.u_high; });
    game.place_mine();
    // Columns count from 1 and vector indices from 0, hence the -1 below. Comparing the full row
    // also catches a mine printed in a wrong column or printed twice.
    std::vector<int> expected(40, kBlank);
    if (c.tries) expected[static_cast<std::size_t>(int_of(draws[1], 40) - 1)] = kMine;
    EXPECT_EQ(row_codes(24), expected);
    // The chance is drawn on every call; the column only when a mine is tried.
    EXPECT_EQ(draws_made(), c.tries ? 2 : 1);
  }
}

TEST_F(HazardTest, MineIsDrawnInColourThirteenOfTheTable) {
  s.distance = 2500;
  // Any draws will do, because at 2500 a mine is expected to be tried whatever the first draw is;
  // the second then gives the column to inspect.
  const auto draws = arrange_draws(2, [](const auto&) { return true; });
  game.place_mine();
  const int column = int_of(draws[1], 40);
  EXPECT_EQ(cell(24, column), kMine);
  EXPECT_EQ(cell_colour(24, column), colour_entry(13));
  EXPECT_EQ(platform.screen.cursor_row(), 24) << "a mine is printed without line end";
}

TEST_F(HazardTest, MineOnATakenCellIsNotPlacedAndNotRetried) {
  s.distance = 2500;
  const auto draws = arrange_draws(2, [](const auto&) { return true; });
  // The column is worked out before the call so that exactly the cell the mine will choose can be
  // occupied first.
  const int column = int_of(draws[1], 40);
  put(24, column, kFragment);
  game.place_mine();
  std::vector<int> expected(40, kBlank);
  expected[static_cast<std::size_t>(column - 1)] = kFragment;
  EXPECT_EQ(row_codes(24), expected);
  // One draw for the chance and one for the column. A retry would need another column and show up
  // as a third draw.
  EXPECT_EQ(draws_made(), 2);
}

// ---------------------------------------------------------------- missile

TEST_F(HazardTest, SpawnMissileStartsNextToTheShipAndAimsAtIt) {
  struct Case {
    const char* name;
    int ship_col;
    int step;    // random_step of the first draw
    int period;  // missile_period the second draw gives
    int col, dx;
  };
  // The aim is the opposite of the drawn step, not the sign of the final distance. With the ship
  // at 1 and step -1, column 0 is held at 1, the ship's own column, yet dx is still 1.
  const std::array<Case, 6> cases{{
      {"on the ship's column", 20, 0, 7, 20, 0},
      {"left of the ship", 20, -1, 14, 19, 1},
      {"right of the ship", 20, 1, 10, 21, -1},
      {"off the left edge", 1, -1, 7, 1, 1},
      {"off the right edge", 40, 1, 14, 40, -1},
      {"at the right edge, inside", 40, -1, 8, 39, 1},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 120 = 4 * 30 passes the distance gate. From the second case on, missile_col still holds the
    // previous missile, so this also expects a spawn to replace an active one.
    s.distance = 120;
    s.ship_col = static_cast<int16>(c.ship_col);
    arrange_draws(2, [&](const auto& u) {
      // The second draw gives 1 to 8, so adding 6 yields periods from 7 to 14; period 7 needs a
      // drawn 1 and period 14 a drawn 8.
      return step_of(u[0]) == c.step && int_of(u[1], 8) + 6 == c.period;
    });
    game.spawn_missile();
    EXPECT_EQ(s.missile_col, c.col);
    EXPECT_EQ(s.missile_row, 1);
    EXPECT_EQ(s.missile_dx, c.dx);
    EXPECT_EQ(s.missile_period, c.period);
    EXPECT_EQ(row_codes(1), std::vector<int>(40, kBlank)) << "a spawn draws nothing";
  }
}

TEST_F(HazardTest, SpawnMissileWaitsForAMultipleOfThirty) {
  // 121 and 149 lie just inside the gap between 120 and 150, and 4139 is one short of 4140 = 138 *
  // 30, so an off-by-one in the gate would show.
  for (int distance : {100, 121, 149, 4117, 4139}) {
    SCOPED_TRACE(distance);
    s.distance = static_cast<int16>(distance);
    arrange_draws(2, [](const auto&) { return true; });
    game.spawn_missile();
    EXPECT_EQ(s.missile_col, 0);
    // The distance gate must come before the draws: a refused spawn that still drew would shift
    // the random sequence for everything after it.
    EXPECT_EQ(draws_made(), 0);
  }
}

// A missile in flight, as spawn_missile and the earlier moves left it.
struct Flight {
  int row, col, dx, period;
};

// Sets up a missile directly in the state, so a move can be tested without a spawn or any random
// draws.
class MissileTest : public HazardTest {
 protected:
  // Nothing is drawn here; a test that needs the previous glyph puts it itself. The distance
  // decides whether a step down is due, which happens when it is a multiple of the period.
  void fly(const Flight& f, int distance, int ship_col = 20) {
    s.missile_row = static_cast<int16>(f.row);
    s.missile_col = static_cast<int16>(f.col);
    s.missile_dx = static_cast<int16>(f.dx);
    s.missile_period = static_cast<int16>(f.period);
    s.distance = static_cast<int16>(distance);
    s.ship_col = static_cast<int16>(ship_col);
  }
};

TEST_F(MissileTest, MoveTurnsTheOldGlyphIntoATrailMarkAndDrawsTheNewOne) {
  fly({5, 10, 1, 7}, 200, 5);  // 200 is no multiple of 7: no step
  put(4, 10, kMissile);        // where the scroll has carried the last "!"
  game.move_missile();
  EXPECT_EQ(cell(4, 10), kMissileTrail);
  EXPECT_EQ(cell_colour(4, 10), colour_entry(14));
  // The sideways move happens on every call, 10 + 1 = 11, while the row changes only when a step
  // is due. The trail mark therefore stays in the old column.
  EXPECT_EQ(cell(5, 11), kMissile);
  EXPECT_EQ(cell_colour(5, 11), colour_entry(4));
  EXPECT_EQ(s.missile_row, 5);
  EXPECT_EQ(s.missile_col, 11);
  EXPECT_EQ(s.missile_dx, 1) << "no re-aim between steps, though the ship is to the left";
  // "!" is printed with line end: the cursor has moved to the next row's start.
  EXPECT_EQ(platform.screen.cursor_row(), 6);
  EXPECT_EQ(platform.screen.cursor_column(), 1);
}

TEST_F(MissileTest, StepDownReAimsFromTheNewColumn) {
  struct Case {
    const char* name;
    int ship_col, dx_after;
  };
  // A ship in column 11 tells the two possible orders apart: aiming from the new column 11 gives
  // 0, while aiming from the old column 10 would give 1.
  const std::array<Case, 3> cases{{
      {"ship to the left", 5, -1},
      {"ship in the new column", 11, 0},
      {"ship to the right", 30, 1},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.screen.clear();
    fly({5, 10, 1, 7}, 203, c.ship_col);  // 203 = 29 * 7
    game.move_missile();
    EXPECT_EQ(s.missile_row, 6);
    EXPECT_EQ(s.missile_col, 11);
    EXPECT_EQ(s.missile_dx, c.dx_after);
    EXPECT_EQ(cell(6, 11), kMissile);
    // The step comes before the printing, so the row the missile has just left must not receive a
    // glyph in the new column.
    EXPECT_EQ(cell(5, 11), kBlank);
  }
}

TEST_F(MissileTest, OnRowOneThereIsNoOldGlyphToMark) {
  // The old glyph would be on row 0, which is off the screen, so the marking has to be skipped.
  // 120 is no multiple of 11, which keeps the missile on row 1.
  fly({1, 10, 0, 11}, 120);
  game.move_missile();
  EXPECT_EQ(cell(1, 10), kMissile);
  EXPECT_EQ(cell(2, 10), kBlank);
}

TEST_F(MissileTest, IsDroppedOnceBelowRowTenAndItsLastGlyphStays) {
  struct Case {
    int row;
    bool dropped;
  };
  // The limit applies to the row the missile has on entry: 10 still flies and 11 is dropped. The
  // drop comes before the trail marking, so at 11 the glyph on row 10 remains a "!".
  for (const Case& c : {Case{10, false}, Case{11, true}}) {
    SCOPED_TRACE(c.row);
    platform.screen.clear();
    fly({c.row, 10, 0, 7}, 209);  // no step at 209
    put(c.row - 1, 10, kMissile);
    game.move_missile();
    EXPECT_EQ(s.missile_col, c.dropped ? 0 : 10);
    EXPECT_EQ(cell(c.row - 1, 10), c.dropped ? kMissile : kMissileTrail);
    EXPECT_EQ(cell(c.row, 10), c.dropped ? kBlank : kMissile);
  }
}

TEST_F(MissileTest, LeavingTheFieldSideways) {
  struct Case {
    const char* name;
    int col, dx;
  };
  const std::array<Case, 2> cases{{{"right edge", 40, 1}, {"left edge", 1, -1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.screen.clear();
    fly({5, c.col, c.dx, 7}, 203);  // a step is due, but the missile is gone first
    put(4, c.col, kMissile);
    game.move_missile();
    EXPECT_EQ(s.missile_col, 0);
    // 203 = 29 * 7 would take the missile to row 6; the unchanged row shows that the sideways exit
    // is handled before the step. The trail mark, in contrast, is printed before the exit.
    EXPECT_EQ(s.missile_row, 5);
    EXPECT_EQ(cell(4, c.col), kMissileTrail) << "its last glyph becomes a trail mark";
    // The trail mark is printed with line end: the cursor stands at the next row's start.
    EXPECT_EQ(platform.screen.cursor_row(), 5);
    EXPECT_EQ(platform.screen.cursor_column(), 1);
    EXPECT_EQ(row_codes(5), std::vector<int>(40, kBlank));
    EXPECT_EQ(row_codes(6), std::vector<int>(40, kBlank));
  }
}

TEST_F(MissileTest, StrikesAnythingButBlanksTrailsAndTheShip) {
  struct Case {
    const char* name;
    int code;
    bool strikes;
  };
  const std::array<Case, 9> cases{{
      {"blank", kBlank, false},
      {"ship trail", '*', false},
      {"missile trail", kMissileTrail, false},
      {"ship", 'V', false},
      {"mine", kMine, true},
      {"fragment", kFragment, true},
      {"asteroid", kAsteroid, true},
      {"canyon wall", kWallBlock, true},
      {"last glyph of an earlier missile", kMissile, true},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.screen.clear();
    // The observer keeps appending to the list, so without this a sound from an earlier striking
    // case would fail the later comparisons.
    played.clear();
    s.score = 1234;
    // With dx 0 and no step due at 200, the missile stays at row 5, column 10, which is where the
    // obstacle is put. The cell must be read before the missile is printed over it.
    fly({5, 10, 0, 7}, 200);
    if (c.code != kBlank) put(5, 10, c.code);
    game.move_missile();
    if (c.strikes) {
      // A strike is worth 100 points: 1234 + 100 = 1334.
      EXPECT_EQ(s.score, 1334.0f);
      EXPECT_EQ(s.missile_col, 0);
      EXPECT_EQ(cell(5, 10), c.code) << "what it struck stays";
      EXPECT_EQ(played, std::vector<std::string>{kStrikeSound});
    } else {
      EXPECT_EQ(s.score, 1234.0f);
      EXPECT_EQ(s.missile_col, 10);
      EXPECT_EQ(cell(5, 10), kMissile);
      EXPECT_TRUE(played.empty());
    }
  }
}

TEST_F(MissileTest, StrikeTestsTheCellAfterTheStep) {
  // The mine lies one row below the missile: only a step brings the missile onto it.
  fly({5, 10, 0, 7}, 203);
  put(6, 10, kMine);
  game.move_missile();
  EXPECT_EQ(s.missile_col, 0);
  EXPECT_EQ(s.score, 100.0f);
  EXPECT_EQ(cell(6, 10), kMine);
}

// ---------------------------------------------------------------- fragment

TEST_F(HazardTest, SpawnFragmentAimsOnceAtTheShip) {
  struct Case {
    const char* name;
    int ship_col, col, period, dx;
  };
  // Periods run from 1 to 4. Unlike a missile, a fragment gets its column straight from a draw
  // over all 40 columns, and dx is the sign of the ship's column minus that column.
  const std::array<Case, 3> cases{{
      {"in the ship's column", 17, 17, 1, 0},
      {"left of the ship", 17, 1, 4, 1},
      {"right of the ship", 17, 40, 2, -1},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.ship_col = static_cast<int16>(c.ship_col);
    s.distance = 2001;  // no distance gate
    arrange_draws(
        2, [&](const auto& u) { return int_of(u[0], 40) == c.col && int_of(u[1], 4) == c.period; });
    game.spawn_fragment();
    EXPECT_EQ(s.fragment_col, c.col);
    EXPECT_EQ(s.fragment_dx, c.dx);
    // One row below the entry row: the first move subtracts 1 and so prints the fragment on row
    // 24.
    EXPECT_EQ(s.fragment_row, 25);
    EXPECT_EQ(s.fragment_period, c.period);
    EXPECT_EQ(row_codes(24), std::vector<int>(40, kBlank)) << "a spawn draws nothing";
  }
}

class FragmentTest : public HazardTest {
 protected:
  // The ship's column is no parameter because a fragment keeps the dx it got at its spawn; moving
  // it does not aim again.
  void drift(int row, int col, int dx, int period, int distance) {
    s.fragment_row = static_cast<int16>(row);
    s.fragment_col = static_cast<int16>(col);
    s.fragment_dx = static_cast<int16>(dx);
    s.fragment_period = static_cast<int16>(period);
    s.distance = static_cast<int16>(distance);
  }
};

TEST_F(FragmentTest, FirstMoveBlanksWhatThisFrameDrewOnTheEntryRow) {
  // The row goes from 25 to 24 first, then the old column 10 is blanked, then the step leads to
  // column 11. Blanking happens even though no earlier "#" exists on that row.
  drift(25, 10, 1, 2, 2500);  // a multiple of 2: it steps sideways at once
  put(24, 10, kMine);
  game.move_fragment();
  EXPECT_EQ(s.fragment_row, 24);
  EXPECT_EQ(s.fragment_col, 11);
  EXPECT_EQ(cell(24, 10), kBlank) << "the fresh mine is blanked";
  EXPECT_EQ(cell(24, 11), kFragment);
  EXPECT_EQ(cell_colour(24, 11), colour_entry(7));
}

TEST_F(FragmentTest, RisesWithTheFieldAndStepsOnlyAtItsPeriod) {
  struct Case {
    const char* name;
    int dx, period, distance, col_after;
  };
  // 2502 = 3 * 834 is a multiple of the period, while 2501 leaves a remainder of 2. Period 1
  // divides every distance.
  const std::array<Case, 4> cases{{
      {"no step between multiples", 1, 3, 2501, 10},
      {"step at a multiple", 1, 3, 2502, 11},
      {"period 1 steps every frame", -1, 1, 2501, 9},
      {"straight up in the ship's column", 0, 1, 2500, 10},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.screen.clear();
    drift(13, 10, c.dx, c.period, c.distance);
    put(12, 10, kFragment);  // last frame's "#", carried up by the scroll
    game.move_fragment();
    EXPECT_EQ(s.fragment_row, 12);
    EXPECT_EQ(s.fragment_col, c.col_after);
    // The fragment and the scrolled field both rise one row, so the old "#" lies on the fragment's
    // new row. The full-row comparison fails if it is not erased before the new one is drawn.
    std::vector<int> expected(40, kBlank);
    expected[static_cast<std::size_t>(c.col_after - 1)] = kFragment;
    EXPECT_EQ(row_codes(12), expected);
  }
}

TEST_F(FragmentTest, LeavesOnlyOnTheSideItMovesTowards) {
  struct Case {
    const char* name;
    int col, dx;
  };
  const std::array<Case, 2> cases{{{"right", 40, 1}, {"left", 1, -1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.screen.clear();
    // Period 1 makes the step certain: 40 + 1 = 41 and 1 - 1 = 0 are both outside the field. The
    // old cell is blanked before the exit is noticed.
    drift(13, c.col, c.dx, 1, 2500);
    put(12, c.col, kFragment);
    platform.screen.set_colour(5);
    game.move_fragment();
    EXPECT_EQ(s.fragment_col, 0);
    EXPECT_EQ(row_codes(12), std::vector<int>(40, kBlank)) << "the blanked cell stays blank";
    EXPECT_EQ(platform.screen.text_colour(), 5) << "the blank is printed with no colour set";
  }
}

TEST_F(FragmentTest, IsDroppedOnceItRisesAboveRowOne) {
  // The row becomes 0, so the fragment must be dropped before any printing, as there is no such
  // row on the screen.
  drift(1, 10, 0, 1, 2500);
  put(1, 12, kMine);
  game.move_fragment();
  EXPECT_EQ(s.fragment_col, 0);
  EXPECT_EQ(cell(1, 12), kMine) << "nothing is printed";
}

// ---------------------------------------------------------------- asteroid band

TEST_F(HazardTest, SpawnAsteroidBandAtMultiplesOfTen) {
  struct Case {
    int distance;
    bool spawns;
  };
  for (const Case& c : {Case{3010, true}, Case{3011, false}, Case{3019, false}}) {
    SCOPED_TRACE(c.distance);
    // Needed for the refused cases, which expect column 0; otherwise the band spawned by the first
    // case would still be there.
    s.asteroid_col = 0;
    s.distance = static_cast<int16>(c.distance);
    // The third draw is fixed at its maximum of 15, which gives the 20 rows expected below, 5 +
    // 15. The first two stay free and are converted by the same formulas.
    const auto u = arrange_draws(3, [](const auto& d) { return int_of(d[2], 15) == 15; });
    game.spawn_asteroid_band();
    if (c.spawns) {
      EXPECT_EQ(s.asteroid_col, int_of(u[0], 40));
      EXPECT_EQ(s.asteroid_width, int_of(u[1], 3));
      EXPECT_EQ(s.asteroid_rows_left, 20);
      EXPECT_EQ(draws_made(), 3);
    } else {
      EXPECT_EQ(s.asteroid_col, 0);
      EXPECT_EQ(draws_made(), 0);
    }
    EXPECT_EQ(row_codes(24), std::vector<int>(40, kBlank)) << "a spawn draws nothing";
  }
}

TEST_F(HazardTest, EmitAsteroidRowWandersAndClamps) {
  struct Band {
    int col, width, rows_left;  // col 0: the band has ended
  };
  struct Case {
    const char* name;
    Band before;
    int col_step, width_step;  // the two draws' steps
    Band after;
    int first, last;  // cells of 178 drawn on row 24; 0: none
  };
  // The column is clamped first, then the width to the cells left up to column 40. From {38, 3}
  // with both steps 1, the column becomes 39 and the width 4, cut to 41 - 39 = 2. A width of 0
  // ends the band before the row count drops; a last row is drawn first and then clears the
  // column.
  const std::array<Case, 8> cases{{
      {"wanders right and wider", {10, 2, 5}, 1, 1, {11, 3, 4}, 11, 13},
      {"wanders left and narrower", {10, 3, 5}, -1, -1, {9, 2, 4}, 9, 10},
      {"column at 40 is one cell wide", {39, 2, 5}, 1, 0, {40, 1, 4}, 40, 40},
      {"column past 40 is held at 40", {40, 1, 5}, 1, 1, {40, 1, 4}, 40, 40},
      {"column below 1 is held at 1", {1, 2, 5}, -1, 0, {1, 2, 4}, 1, 2},
      {"right edge clamps the width", {38, 3, 5}, 1, 1, {39, 2, 4}, 39, 40},
      {"width falling to 0 ends the band undrawn", {12, 1, 5}, 0, -1, {0, 0, 5}, 0, 0},
      {"last row drawn, then the band ends", {12, 1, 1}, 0, 0, {0, 1, 0}, 12, 12},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.screen.clear();
    s.asteroid_col = static_cast<int16>(c.before.col);
    s.asteroid_width = static_cast<int16>(c.before.width);
    s.asteroid_rows_left = static_cast<int16>(c.before.rows_left);
    arrange_draws(2, [&](const auto& u) {
      return step_of(u[0]) == c.col_step && step_of(u[1]) == c.width_step;
    });
    game.emit_asteroid_row();
    EXPECT_EQ(s.asteroid_col, c.after.col);
    // For a band that ended by its width, the stored width is left unchecked; column 0 already
    // marks it as over.
    if (c.after.width > 0) {
      EXPECT_EQ(s.asteroid_width, c.after.width);
    }
    EXPECT_EQ(s.asteroid_rows_left, c.after.rows_left);
    std::vector<int> expected(40, kBlank);
    // The test on c.first keeps the undrawn case out of the loop: column 0 would otherwise give
    // index -1, which wraps to a huge size_t.
    for (int column = c.first; c.first > 0 && column <= c.last; ++column) {
      expected[static_cast<std::size_t>(column - 1)] = kAsteroid;
    }
    EXPECT_EQ(row_codes(24), expected);
    if (c.first > 0) {
      EXPECT_EQ(cell_colour(24, c.first), colour_entry(8));
    }
  }
}

TEST_F(HazardTest, AsteroidRowCoversAMineOfTheSameFrame) {
  put(24, 11, kMine);
  s.asteroid_col = 10;
  s.asteroid_width = 3;
  s.asteroid_rows_left = 5;
  // Both steps are 0, so the band stays at column 10 with width 3 and covers 10 to 12, with the
  // mine in the middle. Unlike place_mine, the row is printed without regard to taken cells.
  arrange_draws(2, [](const auto& u) { return step_of(u[0]) == 0 && step_of(u[1]) == 0; });
  game.emit_asteroid_row();
  EXPECT_EQ(cell(24, 11), kAsteroid);
}

}  // namespace
}  // namespace lh::testing
