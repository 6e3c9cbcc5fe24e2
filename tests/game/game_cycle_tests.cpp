// The cycle of the program: its order of moments, Escape from every screen, and many
// runs in a row without the stack growing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/game_fixture.h"

namespace lh::testing {
namespace {

using GameCycleTest = GameTest;

class ThousandRunsTest : public GameTest {
 protected:
  // "Y" at every tick: it leaves each title, is swallowed in flight and answers each
  // explosion; the music the short runs queue up paces them to about 50 ticks each.
  ThousandRunsTest() : GameTest(hammering(kKeyY, 1, 100000)) {}
};

// Where Escape is pressed: at the first moment of that screen.
struct EscapeCase {
  const char* name;
  GameEvent screen;
};

void PrintTo(const EscapeCase& c, std::ostream* os) {
  *os << c.name;
}

class EscapeTest : public GameTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeTest, EndsTheProgramWithStatus0OnTheTextScreen) {
  const EscapeCase& c = GetParam();
  recorder.event_action = [this, &c](GameEvent event) {
    if (event == c.screen) press_next_tick(kEscape);
    if (event == GameEvent::Title && c.screen != GameEvent::Title) press_next_tick(kKeyA);
  };
  crash_on_pass(3);
  const std::optional<int> status = run_program();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0);
  ASSERT_GE(recorder.events.size(), 2u);
  EXPECT_EQ(recorder.events.back(), GameEvent::Quit);
  EXPECT_EQ(recorder.events[recorder.events.size() - 2], c.screen) << "ended at once";
  EXPECT_EQ(platform.screen.mode(), Screen::kModeText);
  EXPECT_EQ(platform.screen.text_width(), 80);
  EXPECT_EQ(platform.music.queued_entries(), 0u) << "the sound stops with the program";
}

INSTANTIATE_TEST_SUITE_P(Screens, EscapeTest,
                         ::testing::Values(EscapeCase{"Title", GameEvent::Title},
                                           EscapeCase{"Flight", GameEvent::Flight},
                                           EscapeCase{"Explosion", GameEvent::BlowUp},
                                           EscapeCase{"ClosingBox", GameEvent::Box}),
                         CaseName{});

TEST_F(GameCycleTest, EscapeWithNumLockOnIsAnOrdinaryKey) {
  recorder.event_action = [this](GameEvent event) {
    if (event == GameEvent::Title) press_next_tick(KeyPress{kScanEscape, kNumLock, 27});
  };
  stop_after_passes(1);
  EXPECT_FALSE(run_program().has_value());
  EXPECT_EQ(recorder.passes.size(), 1u) << "it left the title like any key";
  EXPECT_EQ(s.last_key, std::string(1, '\x1b'));
}

TEST_F(ThousandRunsTest, LeaveTheStackAsItWas) {
  constexpr int kRuns = 1000;
  std::vector<std::uintptr_t> depth;  // where a local of the run start's observer lives
  recorder.event_action = [&](GameEvent event) {
    if (event == GameEvent::RunStart) {
      volatile char marker = 0;
      depth.push_back(reinterpret_cast<std::uintptr_t>(&marker));
      if (depth.size() > kRuns) throw SimulationStop{};
    }
  };
  crash_on_pass(2);
  EXPECT_FALSE(run_program().has_value());

  ASSERT_EQ(depth.size(), kRuns + 1u);
  EXPECT_EQ(depth.back(), depth.front());
  EXPECT_EQ(recorder.count(GameEvent::BlowUp), kRuns);
  // The moments of one run, in order.
  const std::vector<GameEvent> first(recorder.events.begin(), recorder.events.begin() + 5);
  EXPECT_EQ(first,
            (std::vector<GameEvent>{GameEvent::StartUp, GameEvent::RunStart, GameEvent::Title,
                                    GameEvent::Flight, GameEvent::BlowUp}));
}

}  // namespace
}  // namespace lh::testing
