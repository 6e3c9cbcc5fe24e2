// The palette cycling: one pair per pass, the end marker taking no pass of its own,
// and every run starting again from the first pair.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/game_fixture.h"

namespace lh::testing {
namespace {

class PaletteCycleTest : public GameTest {
 protected:
  // Attributes 14 (trail marks) and 13 (mines) as the screen maps them now.
  std::pair<int, int> trail_and_mine() const {
    return {platform.screen.palette()[14], platform.screen.palette()[13]};
  }
};

TEST_F(PaletteCycleTest, ThirteenthPassAppliesTheFirstPairAgain) {
  enter_play_screen();
  s.palette_cursor = 1;
  // Attribute 14 on the odd passes, 13 on the even ones; pass 13 is pass 1 again.
  const std::vector<std::pair<int, int>> expected = {
      {8, 13}, {8, 5},  {6, 5}, {6, 13}, {14, 13}, {14, 5}, {8, 5},
      {8, 13}, {6, 13}, {6, 5}, {14, 5}, {14, 13}, {8, 13},
  };
  for (std::size_t pass = 0; pass < expected.size(); ++pass) {
    game.cycle_palette();
    EXPECT_EQ(trail_and_mine(), expected[pass]) << "pass " << pass + 1;
  }
  EXPECT_EQ(s.palette_cursor, 2);
  EXPECT_EQ(s.cycle_colour, 8);
}

TEST_F(PaletteCycleTest, EveryRunStartsFromTheFirstPairWithTheLastRunsMapping) {
  // Run 1 applies pairs 1 to 4 in its first four passes (trail brown, mines light
  // magenta) and crashes in the fifth; "y" starts run 2, whose mode entry keeps the
  // palette as it was.
  std::vector<std::pair<int, int>> second_run;
  int runs = 0;
  recorder.event_action = [&](GameEvent event) {
    if (event == GameEvent::Title) {
      ++runs;
      press_next_tick(kKeyA);
    }
    if (event == GameEvent::BlowUp) press_next_tick(kKeyLowerY);
  };
  crash_on_pass(5);
  const auto crash = recorder.frame_action;
  recorder.frame_action = [&](const GameState& state, bool hit) {
    if (runs == 2) {
      second_run.push_back(trail_and_mine());
      if (second_run.size() == 3) throw SimulationStop{};
    }
    crash(state, hit);
  };
  run_program();
  ASSERT_EQ(second_run.size(), 3u);
  // At pass 2's collision test the palette shows what pass 1 applied, and so on.
  EXPECT_EQ(second_run[0], std::make_pair(6, 13)) << "as run 1 left it";
  EXPECT_EQ(second_run[1], std::make_pair(8, 13)) << "pair 1; 13 keeps its mapping";
  EXPECT_EQ(second_run[2], std::make_pair(8, 5)) << "pair 2 sets 13 to magenta";
}

}  // namespace
}  // namespace lh::testing
