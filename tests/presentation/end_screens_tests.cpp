// The end of a run: the explosion's passes and rings, the answers it takes while it
// runs, the escape after the fifth stage, and the closing box with its answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/game_fixture.h"
#include "stages/autopilot.h"
#include "support/random_draws.h"
#include "support/screen_cells.h"

namespace lh::testing {
namespace {

using test_support::draws_between;

class ExplosionTest : public GameTest, public ::testing::WithParamInterface<std::uint32_t> {
 protected:
  ExplosionTest() : GameTest(starting_at(GetParam())) {
    enter_play_screen();
    park_stars();
    s.ship_row = 8;
    s.ship_col = 20;
    for (int column = 1; column <= 40; ++column) put(25, column, 'Z');
  }
};

TEST_P(ExplosionTest, SixtyOnePassesOfColouredRingsThenBlackOnes) {
  // The centre is the fifth pixel across and down in the ship's cell (8, 20); the ring
  // of radius 10 passes through the pixel 10 to its right.
  const int x = 8 * 20 - 4 + 10;
  const int y = 8 * 8 - 4;
  std::vector<int> ring10;  // that pixel at the end of each pass (each pass waits once)
  backend.set_tick_hook([&](std::uint64_t) { ring10.push_back(pixel(x, y)); });
  const std::uint32_t before = platform.random.state();

  EXPECT_EQ(game.blow_up(), Step::Box);

  ASSERT_EQ(ring10.size(), 61u);
  for (std::size_t pass = 1; pass <= ring10.size(); ++pass) {
    // Drawn in colour at pass 10, wiped by the black ring of pass 40.
    const bool coloured = pass >= 10 && pass < 40;
    EXPECT_EQ(ring10[pass - 1] != 0, coloured) << "pass " << pass;
  }
  EXPECT_EQ(draws_between(before, platform.random.state()), 29) << "a colour per ring";
  EXPECT_EQ(played, std::vector<std::string>{"MB O1 T255 ML E2 C1"});
  EXPECT_EQ(row_text(25), std::string(40, ' '));
  EXPECT_EQ(s.message, "YOU BLEW UP!");
  EXPECT_EQ(s.star_cursor, 32) << "the stars were shown again";
}

INSTANTIATE_TEST_SUITE_P(StartTimes, ExplosionTest,
                         ::testing::Values(HeadlessBackend::kNoonTick, kTicksPerDay - 30),
                         [](const ::testing::TestParamInfo<std::uint32_t>& param_info) {
                           return param_info.param == HeadlessBackend::kNoonTick
                                      ? std::string{"Noon"}
                                      : std::string{"AcrossMidnight"};
                         });

// A key during the explosion: when it arrives and what the explosion does.
struct AnswerCase {
  const char* name;
  std::optional<KeyPress> typed_in_flight;  // already in the buffer when the run ends
  std::optional<KeyPress> pressed;          // arrives as pass 5 waits
  Step next;
  std::uint64_t ticks;  // passes waited through
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
  *os << c.name;
}

class ExplosionAnswerTest : public GameTest, public ::testing::WithParamInterface<AnswerCase> {
 protected:
  ExplosionAnswerTest() {
    enter_play_screen();
    s.ship_row = 5;
    s.ship_col = 1;  // at the edge: the rings run off the screen
  }
};

TEST_P(ExplosionAnswerTest, YesAndNoActAtOnceAndNothingElseDoes) {
  const AnswerCase& c = GetParam();
  if (c.typed_in_flight) type_now(*c.typed_in_flight);
  const std::uint64_t start = backend.tick();
  if (c.pressed) backend.schedule_key(start + 5, *c.pressed);
  EXPECT_EQ(game.blow_up(), c.next);
  EXPECT_EQ(backend.tick() - start, c.ticks);
  EXPECT_EQ(platform.traps.last_failure(), 0) << "rings off the edge are no error";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ExplosionAnswerTest,
    ::testing::Values(AnswerCase{"LowerY", std::nullopt, kKeyLowerY, Step::RunStart, 5},
                      AnswerCase{"UpperY", std::nullopt, kKeyY, Step::RunStart, 5},
                      AnswerCase{"LowerN", std::nullopt, kKeyLowerN, Step::Quit, 5},
                      AnswerCase{"UpperN", std::nullopt, kKeyN, Step::Quit, 5},
                      AnswerCase{"OtherKeyIgnored", std::nullopt, kKeyA, Step::Box, 61},
                      AnswerCase{"TypedInFlightIsFlushed", kKeyLowerY, std::nullopt, Step::Box,
                                 61}),
    CaseName{});

// The closing box for a message, with n blanks on each side of it.
struct BoxCase {
  const char* name;
  std::string message;
  int n;  // (20 - length) / 2, halves to the even neighbour
};

void PrintTo(const BoxCase& c, std::ostream* os) {
  *os << c.name;
}

class BoxTest : public GameTest, public ::testing::WithParamInterface<BoxCase> {
 protected:
  BoxTest() {
    enter_play_screen();
    for (int k = 1; k <= kColourEntries; ++k) s.colour_table(k) = static_cast<int16>(k);
    // The field under the box.
    for (int row = 9; row <= 15; ++row) {
      for (int column = 8; column <= 33; ++column) put(row, column, '#', 7);
    }
  }
  static std::string codes(std::initializer_list<int> list) {
    std::string text;
    for (const int code : list) text += static_cast<char>(code);
    return text;
  }
  static std::string times(int n, int code) {
    return std::string(static_cast<std::size_t>(n), static_cast<char>(code));
  }
};

TEST_P(BoxTest, DrawsTheMessageAndTheQuestionOverTheField) {
  const BoxCase& c = GetParam();
  s.message = c.message;
  s.high_score = 1234567.0F;
  backend.schedule_key(backend.tick() + 2, kKeyLowerN);
  EXPECT_EQ(game.play_again_box(), Step::Quit);

  EXPECT_EQ(row_text(10, 10, 31), codes({201}) + times(20, 205) + codes({187}));
  const int right = 10 + 2 * c.n + static_cast<int>(c.message.size()) + 1;
  EXPECT_EQ(row_text(11, 10, right),
            codes({186}) + times(c.n, ' ') + c.message + times(c.n, ' ') + codes({186}));
  EXPECT_EQ(row_text(12, 10, 31), codes({199}) + times(20, 196) + codes({182}));
  EXPECT_EQ(row_text(13, 10, 31), codes({186}) + " PLAY AGAIN (Y/N) ? " + codes({186}));
  EXPECT_EQ(row_text(14, 10, 31), codes({200}) + times(20, 205) + codes({188}));
  EXPECT_EQ(cell_colour(10, 10), 15);
  EXPECT_EQ(row_text(9, 10, 31), times(22, '#')) << "nothing scrolled";
  EXPECT_EQ(row_text(25), "         HIGH SCORE = 1,234,567         ");
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.front(), "MB MN T70 O2 B8 > D8 F#8 < B8");
  EXPECT_FALSE(platform.traps.music_event_armed()) << "the answer stops the refill";
}

INSTANTIATE_TEST_SUITE_P(Messages, BoxTest,
                         ::testing::Values(BoxCase{"BlewUp", "YOU BLEW UP!", 4},
                                           BoxCase{"Escaped", "YOU ESCAPED!", 4},
                                           BoxCase{"ElevenHalvesDown", "ELEVEN CHRS", 4},
                                           BoxCase{"ThirteenHalvesUp", "THIRTEEN CHRS", 4}),
                         CaseName{});

using AnswerLoopTest = GameTest;

TEST_F(AnswerLoopTest, OnlyAYesOrNoTypedAfterTheBoxAppearedAnswersIt) {
  enter_play_screen();
  s.message = "YOU ESCAPED!";
  // The key that started the run is still the last one read on the escape path.
  s.last_key = "Y";
  const std::uint64_t start = backend.tick();
  backend.schedule_key(start + 1, kKeyA);
  backend.schedule_key(start + 3, kKeyN);
  EXPECT_EQ(game.play_again_box(), Step::Quit);
  EXPECT_EQ(backend.tick(), start + 3);
}

// From checkpoint 4000 the autopilot flies the canyon and the empty space after it; the
// run escapes at 5151 and the next run starts from 4000 again. The autopilot can be hit
// on some fields; another start time gives another field.
TEST(EscapeFromTheLastCheckpoint, EscapesAt5151AndTheNextRunStartsFrom4000) {
  struct Outcome {
    std::vector<int> distances;
    std::optional<int> blown_up_at;
    std::optional<int> escaped_at;
    std::string box_message_row;
    std::string box_question_row;
    int next_run_distance = -1;
  };
  std::optional<Outcome> escaped;
  for (std::uint32_t attempt = 0; attempt < 8 && !escaped; ++attempt) {
    SimOptions options;
    options.start_tick = HeadlessBackend::kNoonTick + attempt * 7919;
    options.checkpoint = 4000;
    Simulation sim(options);
    Autopilot pilot(sim);
    Outcome outcome;
    int run_starts = 0;
    const Screen& screen = sim.platform().screen;
    auto row = [&](int r) { return test_support::row_text(screen, r, 10, 31); };
    sim.set_event_observer([&](GameEvent event) {
      const int distance = sim.game().state().distance;
      if (event == GameEvent::Title && run_starts == 1) pilot.leave_title();
      if (event == GameEvent::BlowUp) {
        outcome.blown_up_at = distance;
        throw SimulationStop{};
      }
      if (event == GameEvent::Escape) outcome.escaped_at = distance;
      if (event == GameEvent::Box) {
        for (std::uint64_t t = 1; t <= 9; t += 2) {
          sim.backend().schedule_key(sim.backend().tick() + t, kKeyLowerY);
        }
      }
      if (event == GameEvent::RunStart && ++run_starts == 2) {
        // The box is still on the screen as the next run begins.
        outcome.box_message_row = row(11);
        outcome.box_question_row = row(13);
      }
      if (event == GameEvent::Title && run_starts == 2) {
        for (std::uint64_t t = 1; t <= 9; t += 2) {
          sim.backend().schedule_key(sim.backend().tick() + t, kKeyA);
        }
      }
    });
    sim.set_frame_observer([&](const GameState& s, bool) {
      if (run_starts == 2) {
        outcome.next_run_distance = s.distance;
        throw SimulationStop{};
      }
      outcome.distances.push_back(s.distance);
      pilot.steer(s);
    });
    sim.run();
    if (!outcome.blown_up_at) escaped = outcome;
  }
  ASSERT_TRUE(escaped) << "the autopilot was hit on every field tried";
  EXPECT_EQ(escaped->escaped_at, 5151);
  // Every distance from 4000 to 5151 once; the escape pass tests no cell.
  ASSERT_EQ(escaped->distances.size(), 5151u - 4000u);
  EXPECT_EQ(escaped->distances.front(), 4000);
  EXPECT_EQ(escaped->distances.back(), 5150);
  EXPECT_EQ(escaped->box_message_row.substr(5, 12), "YOU ESCAPED!");
  EXPECT_EQ(escaped->box_question_row.substr(1, 20), " PLAY AGAIN (Y/N) ? ");
  EXPECT_EQ(escaped->next_run_distance, 4000);
}

}  // namespace
}  // namespace lh::testing
