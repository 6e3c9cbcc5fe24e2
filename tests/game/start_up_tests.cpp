// Start-up and run start: the random helpers, the arrow-key handlers behind their
// traps, what a new run resets and keeps, and the 4-colour fallback.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "game/game_fixture.h"

namespace lh::testing {
namespace {

using StartUpTest = GameTest;

class NextRunTest : public GameTest {
 protected:
  // "y" hammered from the first tick: it leaves the title and answers the explosion.
  NextRunTest() : GameTest(hammering(kKeyLowerY, 1, 2000, from_checkpoint(1000))) {}
};

TEST_F(StartUpTest, RandomHelpersCoverTheirRangeWithOneDrawEach) {
  // random_int for every n the game uses, and random_step (n = 0 below).
  for (const int n : {3, 4, 8, 15, 40, 0}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    std::set<int> seen;
    for (int i = 0; i < 3000; ++i) {
      const std::uint32_t before = platform.random.state();
      const int value = n == 0 ? game.random_step() : game.random_int(static_cast<int16>(n));
      seen.insert(value);
      Random one_draw{platform.traps};
      one_draw.set_state(before);
      one_draw.random_unit();
      ASSERT_EQ(platform.random.state(), one_draw.state());
    }
    std::set<int> all;
    for (int v = n == 0 ? -1 : 1; v <= (n == 0 ? 1 : n); ++v) all.insert(v);
    EXPECT_EQ(seen, all);
  }
}

TEST_F(StartUpTest, ArrowTrapsAddUpOneUnitPerEvent) {
  game.start_up();
  // One event per poll; three lefts before a frame make -3.
  for (const KeyPress& key : {kPadLeft, kPadLeft, kPadLeft, kPadDown, kPadUp, kPadUp, kPadRight}) {
    type_now(key);
    platform.traps.poll_events();
  }
  EXPECT_EQ(s.pending_dx, -2);
  EXPECT_EQ(s.pending_dy, -1);
  EXPECT_TRUE(platform.traps.poll_key().empty()) << "trapped keys never reach the buffer";
}

TEST_F(NextRunTest, ResetsTheRunAndKeepsBestScoreCheckpointAndStars) {
  GameState at_blow_up;
  int titles = 0;
  recorder.event_action = [&](GameEvent event) {
    if (event == GameEvent::Title && ++titles == 2) throw SimulationStop{};
    if (event == GameEvent::BlowUp) {
      at_blow_up = s;
      // Whatever the hazards hold when the run ends is cleared by the next run start.
      s.missile_col = 5;
      s.fragment_col = 6;
      s.asteroid_col = 7;
      s.marquee_pos = 3;
    }
  };
  crash_on_pass(4);
  run_program();

  ASSERT_EQ(titles, 2);
  EXPECT_EQ(recorder.count(GameEvent::Box), 0) << "\"y\" during the explosion skips the box";
  EXPECT_GT(at_blow_up.high_score, 0.0F);
  EXPECT_EQ(s.high_score, at_blow_up.high_score);
  EXPECT_EQ(s.checkpoint, 1000);
  EXPECT_EQ(s.distance, 1000);
  EXPECT_EQ(s.score, 0.0F);
  EXPECT_EQ(s.ship_row, 8);
  EXPECT_EQ(s.ship_col, 20);
  EXPECT_EQ(s.prev_row, 8);
  EXPECT_EQ(s.prev_col, 20);
  EXPECT_EQ(s.missile_col, 0);
  EXPECT_EQ(s.fragment_col, 0);
  EXPECT_EQ(s.asteroid_col, 0);
  EXPECT_EQ(s.marquee_pos, 0);
  EXPECT_TRUE(s.message.empty());
  for (int k = 1; k <= kColourEntries; ++k) EXPECT_EQ(s.colour(k), k);
  EXPECT_EQ(s.star_x, at_blow_up.star_x);
  EXPECT_EQ(s.star_y, at_blow_up.star_y);
  EXPECT_EQ(s.star_under, at_blow_up.star_under);
  EXPECT_EQ(platform.screen.mode(), Screen::kModeSixteenColour);
}

class FallbackTest : public GameTest {
 protected:
  FallbackTest() : GameTest(refusing_sixteen_colours()) {}
};

TEST_F(FallbackTest, RefusedSixteenColoursGoOnInFourColoursWithoutFlicker) {
  recorder.event_action = [this](GameEvent event) {
    if (event == GameEvent::Title) {
      for (int k = 1; k <= kColourEntries; ++k) EXPECT_EQ(s.colour(k), 0) << k;
      EXPECT_EQ(platform.screen.mode(), Screen::kModeFourColour);
      EXPECT_EQ(platform.screen.text_width(), 40);
      press_next_tick(kKeyA);
    }
  };
  stop_after_passes(5);
  EXPECT_FALSE(run_program().has_value());
  // The run went on: the title drew and handed over, the frames flew.
  EXPECT_EQ(recorder.count(GameEvent::Title), 1);
  ASSERT_EQ(recorder.passes.size(), 5u);
  EXPECT_EQ(recorder.passes[4].distance, 4);
  EXPECT_EQ(s.palette_cursor, 1) << "no palette pair was read";
  EXPECT_EQ(platform.screen.mode(), Screen::kModeFourColour);
}

}  // namespace
}  // namespace lh::testing
