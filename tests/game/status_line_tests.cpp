// The status line: the score line and the message marquee on row 25, and the one
// line end per frame that scrolls the play-field.
#include <gtest/gtest.h>

#include <string>

#include "game/game_fixture.h"

namespace lh::testing {
namespace {

constexpr std::string_view kTone = "MB MN T255 O1 A8 A8";

class StatusLineTest : public GameTest {
 protected:
  StatusLineTest() {
    enter_play_screen();
    for (int k = 1; k <= kColourEntries; ++k) s.colour_table(k) = static_cast<int16>(k);
  }
  void fill_row_25(char glyph) {
    for (int column = 1; column <= 40; ++column) put(25, column, glyph);
  }
  static std::string spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
  int tones() const {
    int n = 0;
    for (const std::string& music : played) n += music == kTone ? 1 : 0;
    return n;
  }
};

TEST_F(StatusLineTest, GetReadySlidesAcrossRow25) {
  // What row 25 shows at each marquee position of " GET READY!" (11 characters).
  const std::vector<std::pair<int, std::string>> expected = {
      {1, "!" + spaces(39)},
      {2, "Y!" + spaces(38)},
      {10, "GET READY!" + spaces(30)},
      {11, " GET READY!" + spaces(29)},
      {12, spaces(1) + " GET READY!" + spaces(28)},
      {39, spaces(28) + " GET READY!" + spaces(1)},
      {40, spaces(29) + " GET READY!"},
      {41, spaces(30) + " GET READY"},
      {50, spaces(39) + " "},
      {51, spaces(40)},  // nothing printed: the row keeps position 50's picture
  };
  s.message = " GET READY!";
  s.marquee_pos = 1;
  put(24, 5, '#');  // rises one row per frame
  std::size_t next = 0;
  for (int p = 1; p <= 51; ++p) {
    ASSERT_EQ(s.marquee_pos, p);
    game.status_line();
    if (p == 10) {
      EXPECT_EQ(cell(14, 5), '#') << "each frame scrolls the field once";
      EXPECT_EQ(cell_colour(25, 1), 15);
    }
    if (next < expected.size() && expected[next].first == p) {
      EXPECT_EQ(row_text(25), expected[next].second) << "position " << p;
      ++next;
    }
  }
  EXPECT_EQ(s.marquee_pos, 0);
  EXPECT_EQ(tones(), 1) << "the tone sounds in the message's first frame only";
}

TEST_F(StatusLineTest, NewMessageMidWaySoundsAgainAndStartsAtTheLeft) {
  s.message = " GET READY!";
  s.marquee_pos = 1;
  for (int p = 1; p < 30; ++p) game.status_line();
  ASSERT_EQ(s.marquee_pos, 30);
  // A stage announces: position first, then the text.
  s.marquee_pos = 1;
  s.message = " INCOMING MISSILES!";
  game.status_line();
  EXPECT_EQ(tones(), 2);
  EXPECT_EQ(row_text(25), "!" + spaces(39));
  EXPECT_EQ(s.marquee_pos, 2);
}

// An empty message: from a checkpoint the first pass runs the marquee at position 0.
struct EmptyCase {
  const char* name;
  int position;
  std::string row;  // row 25 afterwards, from a row of "Z"
  int next_position;
};

void PrintTo(const EmptyCase& c, std::ostream* os) {
  *os << c.name;
}

class EmptyMessageTest : public StatusLineTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptyMessageTest, PrintsBlanksOrNothing) {
  const EmptyCase& c = GetParam();
  fill_row_25('Z');
  s.message.clear();
  s.marquee_pos = static_cast<int16>(c.position);
  game.advance_marquee();
  EXPECT_EQ(row_text(25), c.row);
  EXPECT_EQ(s.marquee_pos, c.next_position);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, EmptyMessageTest,
    ::testing::Values(EmptyCase{"FirstPassFromACheckpoint", 0, std::string(40, ' '), 1},
                      EmptyCase{"Position39", 39, std::string(40, ' '), 40},
                      EmptyCase{"Position40EndsWithoutPrinting", 40, std::string(40, 'Z'), 0}),
    CaseName{});

TEST_F(StatusLineTest, ScoreLineRoundsAndLeavesColumn40) {
  fill_row_25('Z');
  s.marquee_pos = 0;
  s.score = 1234.6F;
  s.high_score = 1234567.0F;
  put(24, 1, '#');
  game.status_line();
  EXPECT_EQ(row_text(25), " SCORE:    1,235   HIGH SCORE:1,234,567Z");
  EXPECT_EQ(cell(23, 1), '#') << "its line end scrolls the field";
  EXPECT_TRUE(played.empty());
}

}  // namespace
}  // namespace lh::testing
