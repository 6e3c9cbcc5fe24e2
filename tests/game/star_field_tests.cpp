// The star field: placement and speeds, moving, the wrap at the top, drawing only on
// black pixels, erasing in reverse order and the idle loop against the clock.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/game_fixture.h"
#include "support/random_draws.h"

namespace lh::testing {
namespace {

using test_support::state_after;

class StarFieldTest : public GameTest {
 protected:
  // The tests that call move_star by hand need the play screen up first, since a moving star reads
  // the pixel it lands on.
  StarFieldTest() { enter_play_screen(); }
  // Puts star k at a pixel with a speed.
  void place(int k, int x, int y, int speed) {
    s.star_x(k) = static_cast<int16>(x);
    s.star_y(k) = static_cast<int16>(y);
    s.star_speed(k) = static_cast<int16>(speed);
  }
};

TEST_F(StarFieldTest, PlacementDrawsXThenYAndSpeedsFallInGroupsOfSix) {
  platform.random.set_state(0);
  game.init_stars();
  // From x = 0 the first draws are 12820163 and 6000250 (of 2^24).
  EXPECT_EQ(s.star_x(1), 12820163LL * 320 / 16777216);
  // Integer division drops the fraction: 0.7641 * 320 gives column 244 and 0.3576 * 200 gives row
  // 71.
  EXPECT_EQ(s.star_y(1), 6000250LL * 200 / 16777216);
  EXPECT_EQ(platform.random.state(), state_after(0, 62)) << "62 draws, two per star";
  for (int i = 1; i <= kStarCount; ++i) {
    // Stars 1 to 6 get speed 5, stars 7 to 12 speed 4, and so on down to 1 for stars 25 to 30.
    const int expected_speed = i == 31 ? 0 : 5 - (i - 1) / 6;
    EXPECT_EQ(s.star_speed(i), expected_speed) << "star " << i;
    EXPECT_EQ(s.star_under(i), 0);
  }
}

TEST_F(StarFieldTest, StarLeavingTheTopComesBackAtTheBottomInANewColumn) {
  // Row 3 less speed 5 is -2, above the screen, so the star restarts at row 199 rather than 198.
  place(1, 100, 3, 5);
  platform.random.set_state(0);
  game.move_star(1);
  EXPECT_EQ(s.star_y(1), 199) << "the overshoot is not carried over";
  EXPECT_EQ(s.star_x(1), 12820163LL * 320 / 16777216);
  EXPECT_EQ(pixel(s.star_x(1), 199), 11);
  EXPECT_EQ(s.star_under(1), 0);
}

TEST_F(StarFieldTest, StarOnAGlyphIsHiddenAndItsEraseWritesTheColourBack) {
  platform.screen.set_pixel(50, 40, 7);
  place(1, 50, 45, 5);
  // Erasing works back from star_cursor, so a test that moves stars by hand must set it to the
  // last one moved.
  s.star_cursor = 1;
  game.move_star(1);
  EXPECT_EQ(s.star_under(1), 7);
  EXPECT_EQ(pixel(50, 40), 7);
  game.erase_stars();
  EXPECT_EQ(pixel(50, 40), 7);
}

TEST_F(StarFieldTest, TwoStarsOnOnePixelLeaveItBlack) {
  place(1, 60, 90, 5);
  place(2, 60, 90, 5);
  s.star_cursor = 2;
  game.move_star(1);
  game.move_star(2);
  ASSERT_EQ(pixel(60, 85), 11);
  EXPECT_EQ(s.star_under(2), 11);
  // Star 2 saved star 1's colour 11 and star 1 saved black. Erasing 2 and then 1 writes 11 and
  // then 0; the opposite order would leave 11 behind.
  game.erase_stars();
  EXPECT_EQ(pixel(60, 85), 0);
}

TEST_F(StarFieldTest, IdleLoopMovesEachStarOnceThenWaitsOneTick) {
  for (int k = 1; k <= kStarCount; ++k) place(k, 3 * k, 150, 1);
  s.star_cursor = 0;
  const std::uint64_t tick = backend.tick();
  game.move_stars_until(
      static_cast<single>(static_cast<double>(platform.clock.clock_seconds()) + 0.0167));
  // The deadline is 0.0167 s ahead and a tick lasts about 0.055 s, so one tick passes it. Row 149
  // rather than 148 shows that no star moves twice during the wait.
  EXPECT_EQ(backend.tick(), tick + 1);
  EXPECT_EQ(s.star_cursor, 31);
  for (int k = 1; k <= kStarCount; ++k) EXPECT_EQ(s.star_y(k), 149) << "star " << k;
}

TEST_F(StarFieldTest, DeadlineAlreadyPassedMovesNothing) {
  place(1, 10, 100, 5);
  s.star_cursor = 0;
  const std::uint64_t tick = backend.tick();
  game.move_stars_until(platform.clock.clock_seconds());
  EXPECT_EQ(s.star_cursor, 0);
  EXPECT_EQ(s.star_y(1), 100);
  EXPECT_EQ(backend.tick(), tick);
}

TEST_F(StarFieldTest, RedrawShowsEveryStarOnBlackWithoutSavingAnything) {
  for (int k = 1; k <= kStarCount; ++k) place(k, 5 * k, 20, 3);
  // The 9 is a marker: saving the black pixel under star 4 would replace it with 0.
  s.star_under(4) = 9;
  platform.screen.set_pixel(5 * 7, 20, 2);
  game.redraw_stars();
  EXPECT_EQ(s.star_cursor, 32);
  EXPECT_EQ(pixel(5 * 1, 20), 11);
  EXPECT_EQ(pixel(5 * 7, 20), 2);
  EXPECT_EQ(s.star_under(4), 9);
  EXPECT_EQ(s.star_y(4), 20);
}

class MidnightStarTest : public GameTest {
 protected:
  // The clock's last value before midnight.
  MidnightStarTest() : GameTest(starting_at(kTicksPerDay - 1)) {}
};

// No clock value reaches a deadline just above 86399.96, the day's last reading, so the loop must
// also stop when the time falls back. The backend's tick counts from the start of the run, hence 1
// and not 0.
TEST_F(MidnightStarTest, IdleLoopEndsWhenTheClockWrapsBelowItsDeadline) {
  enter_play_screen();
  const single deadline =
      static_cast<single>(static_cast<double>(platform.clock.clock_seconds()) + 0.0167);
  game.move_stars_until(deadline);
  EXPECT_EQ(backend.tick(), 1u);
  EXPECT_LT(platform.clock.clock_seconds(), 1.0F);
}

}  // namespace
}  // namespace lh::testing
