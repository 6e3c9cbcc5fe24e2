// The title screen: what it draws and where, its tune, the first message, the keys
// it throws away and the keys that start the flight.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/game_fixture.h"

namespace lh::testing {
namespace {

// The logo as the title shows it: LUNAR in rows 3..7 from column 3, HOPPER in rows
// 13..17 from column 16, in code page 437 box-drawing characters.
const std::array<std::vector<int>, 5> kLunar = {{
    {210, 32, 32, 32, 210, 32, 210, 32, 201, 205, 187, 32, 201, 205, 187, 32, 201, 205, 187, 32},
    {186, 32, 32, 32, 186, 32, 186, 32, 186, 32, 186, 32, 186, 32, 186, 32, 186, 32, 186, 32},
    {186, 32, 32, 32, 186, 32, 186, 32, 186, 32, 186, 32, 204, 205, 185, 32, 204, 203, 188, 32},
    {186, 32, 32, 32, 186, 32, 186, 32, 186, 32, 186, 32, 186, 32, 186, 32, 186, 200, 187, 32},
    {200, 205, 181, 32, 200, 205, 188, 32, 208, 32, 208, 32, 208, 32, 208, 32, 208, 32, 208, 32},
}};
const std::array<std::vector<int>, 5> kHopper = {{
    {210, 32,  210, 32, 201, 205, 187, 32, 201, 205, 187, 32,
     201, 205, 187, 32, 201, 205, 181, 32, 201, 205, 187, 32},
    {186, 32, 186, 32, 186, 32, 186, 32, 186, 32, 186, 32,
     186, 32, 186, 32, 186, 32, 32,  32, 186, 32, 186, 32},
    {204, 205, 185, 32, 186, 32,  186, 32, 204, 205, 188, 32,
     204, 205, 188, 32, 204, 181, 32,  32, 204, 203, 188, 32},
    {186, 32, 186, 32, 186, 32, 186, 32, 186, 32,  32,  32,
     186, 32, 32,  32, 186, 32, 32,  32, 186, 200, 187, 32},
    {208, 32, 208, 32, 200, 205, 188, 32, 208, 32, 32,  32,
     208, 32, 32,  32, 200, 205, 181, 32, 208, 32, 208, 32},
}};

constexpr std::string_view kTitleTuneFirstPhrase = "MB MN T178 O3 D4 A4 > D4 < A4";

class TitleTest : public GameTest {
 protected:
  // Draws the title of a run from a checkpoint and returns the screen as the attract
  // loop shows it (taken at its first wait); a key then starts the flight.
  Cells title_screen(int16 checkpoint, single high_score = 0) {
    game.start_up();
    s.checkpoint = checkpoint;
    s.high_score = high_score;
    park_stars();
    game.run_start();
    std::optional<Cells> shown;
    backend.set_tick_hook([&](std::uint64_t) {
      if (!shown) shown = capture_cells();
    });
    press_next_tick(kKeyA);
    EXPECT_EQ(game.show_title(), Step::Flight);
    EXPECT_TRUE(shown.has_value());
    return shown.value_or(Cells{});
  }
};

TEST_F(TitleTest, LogoCreditsPromptAndBestScoreStandInTheirCells) {
  const Cells cells = title_screen(0, 12345.4F);
  for (std::size_t r = 0; r < 5; ++r) {
    SCOPED_TRACE("logo row " + std::to_string(r + 1));
    const int row = static_cast<int>(r);
    for (std::size_t i = 0; i < 20; ++i) {
      const int column = static_cast<int>(i);
      EXPECT_EQ(cells.at(row + 3, column + 3), kLunar[r][i]);
      if (kLunar[r][i] != ' ') {
        EXPECT_EQ(cells.colour_at(row + 3, column + 3), 15);
      }
    }
    for (std::size_t i = 0; i < 24; ++i) {
      EXPECT_EQ(cells.at(row + 13, static_cast<int>(i) + 16), kHopper[r][i]);
    }
  }
  EXPECT_EQ(cells.text(10, 10, 29), "BY  DORIAN P. VALECK");
  EXPECT_EQ(cells.colour_at(10, 10), 8);
  EXPECT_EQ(cells.text(11, 10, 29), "MUSIC: MARTA QUILLON");
  EXPECT_EQ(cells.colour_at(11, 10), 8);
  EXPECT_EQ(cells.text(21, 9, 30), "PRESS ANY KEY TO START");
  EXPECT_EQ(cells.colour_at(21, 9), 11);
  // Printed on row 25 without a line end: nothing scrolled, the logo is still in place.
  EXPECT_EQ(cells.text(25, 1, 40),
            std::string(7, ' ') + " HIGH SCORE =    12,345 " + std::string(9, ' '));
  EXPECT_EQ(cells.colour_at(25, 9), 15);
  EXPECT_EQ(cells.text(22, 1, 40), std::string(40, ' ')) << "no checkpoint line from the start";
}

// The title of a run by the checkpoint it starts from.
struct CheckpointCase {
  const char* name;
  int16 checkpoint;
  int column;
  std::string line;  // row 22 from that column
};

void PrintTo(const CheckpointCase& c, std::ostream* os) {
  *os << c.name;
}

class TitleCheckpointTest : public TitleTest,
                            public ::testing::WithParamInterface<CheckpointCase> {};

TEST_P(TitleCheckpointTest, ShowsItsLineIsSilentAndLeavesTheFirstMessageToTheStage) {
  const CheckpointCase& c = GetParam();
  const Cells cells = title_screen(c.checkpoint);
  const int last = c.column + static_cast<int>(c.line.size()) - 1;
  EXPECT_EQ(cells.text(22, c.column, last), c.line);
  EXPECT_EQ(cells.colour_at(22, c.column + 1), 2);
  EXPECT_EQ(cells.text(22, 1, c.column - 1),
            std::string(static_cast<std::size_t>(c.column - 1), ' '));
  EXPECT_TRUE(played.empty()) << "a run from a checkpoint starts no music";
  EXPECT_EQ(s.marquee_pos, 0);
  EXPECT_TRUE(s.message.empty());
  EXPECT_EQ(s.tune(1), "MN T178 O3 D4 A4 > D4 < A4") << "the tune is loaded all the same";
}

INSTANTIATE_TEST_SUITE_P(
    Checkpoints, TitleCheckpointTest,
    ::testing::Values(CheckpointCase{"MineBarrier", 1000, 7, "(CHECKPOINT: MINE BARRIER)"},
                      CheckpointCase{"FragmentField", 2000, 6, "(CHECKPOINT: FRAGMENT FIELD)"},
                      CheckpointCase{"AsteroidBelt", 3000, 7, "(CHECKPOINT: ASTEROID BELT)"},
                      CheckpointCase{"Canyon", 4000, 10, "(CHECKPOINT: CANYON)"}),
    CaseName{});

TEST_F(TitleTest, RunFromTheStartPlaysTheTuneAndGetsReady) {
  title_screen(0);
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.front(), kTitleTuneFirstPhrase);
  EXPECT_EQ(s.marquee_pos, 1);
  EXPECT_EQ(s.message, " GET READY!");
  EXPECT_EQ(s.palette_cursor, 1);
  // The hand-over: a blank screen and the refill off.
  EXPECT_EQ(capture_cells().text(3, 1, 40), std::string(40, ' '));
  EXPECT_FALSE(platform.traps.music_event_armed());
}

TEST_F(TitleTest, KeysTypedBeforeTheWaitAreThrownAway) {
  game.start_up();
  game.run_start();
  // Typed while the title is still being drawn: two plain keys and a trapped arrow.
  type_now(kKeyA);
  type_now(KeyPress{48, 0, 'b'});
  type_now(kPadLeft);
  const std::uint64_t start = backend.tick();
  backend.schedule_key(start + 5, KeyPress{46, 0, 'c'});
  EXPECT_EQ(game.show_title(), Step::Flight);
  // The key arrives at start + 5; the pass that reads it still waits for its tick.
  EXPECT_EQ(backend.tick(), start + 6) << "the title waited for the key typed later";
  EXPECT_EQ(s.last_key, "c");
  EXPECT_EQ(s.pending_dx, 0);
}

TEST_F(TitleTest, ArrowKeyStartsTheFlightAndMovesTheShipInTheFirstWholeFrame) {
  recorder.event_action = [this](GameEvent event) {
    if (event == GameEvent::Title) press_next_tick(kPadLeft);
  };
  stop_after_passes(2);
  run_program();
  ASSERT_EQ(recorder.passes.size(), 2u);
  EXPECT_EQ(recorder.passes[0].ship_col, 20) << "the first pass applies no move";
  EXPECT_EQ(recorder.passes[0].distance, 0);
  EXPECT_EQ(recorder.passes[1].ship_col, 19);
  EXPECT_EQ(recorder.passes[1].distance, 1);
  EXPECT_TRUE(s.last_key.empty()) << "the trap took the arrow before the keyboard poll";
}

}  // namespace
}  // namespace lh::testing
