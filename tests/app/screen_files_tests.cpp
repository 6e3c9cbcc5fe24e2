// Screen files: the text form spells the recognised cells in UTF-8.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/simulator/screen_files.h"
#include "backends/headless/headless_backend.h"
#include "platform/platform.h"

namespace lh {
namespace {

// Codes below 32 spell their pictures, not control characters, and 255 becomes a no-break space,
// which keeps it distinct from the plain blank of 32.
TEST(ScreenText, CodePage437AsUtf8) {
  const struct {
    int code;
    const char* utf8;
  } cases[] = {
      {0, " "},   {1, "☺"},   {3, "♥"},   {31, "▼"},  {32, " "},  {33, "!"},
      {86, "V"},  {127, "⌂"}, {128, "Ç"}, {178, "▓"}, {179, "│"}, {201, "╔"},
      {219, "█"}, {221, "▌"}, {222, "▐"}, {224, "α"}, {254, "■"}, {255, "\u00a0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    std::string out;
    append_cp437_as_utf8(out, c.code);
    EXPECT_EQ(out, c.utf8);
  }
  // Every code but the blank 0 spells a character of its own.
  std::set<std::string> spelled;
  // Starts at 1 because 0 and 32 both spell a blank; the other 255 codes must all differ.
  for (int code = 1; code < 256; ++code) {
    std::string out;
    append_cp437_as_utf8(out, code);
    spelled.insert(out);
  }
  EXPECT_EQ(spelled.size(), 255u);
}

TEST(ScreenText, TwentyFiveLinesOfFortyRecognisedCells) {
  HeadlessBackend backend;
  Platform platform(backend);
  Screen& screen = platform.screen;
  screen.set_mode(Screen::kModeSixteenColour, 0, 0, 0);
  screen.locate(8, 20);
  screen.set_colour(3);
  screen.print_text("V", false);
  screen.locate(25, 1);
  screen.print_text(screen.char_string(178), false);
  screen.locate(1, 40);
  screen.print_text("!", false);

  const std::string text = screen_text(screen);
  std::vector<std::string> lines;
  // Only text closed by a newline becomes a line, so anything after the last one would go unseen;
  // the check of text.back() covers that.
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(lines[0], std::string(39, ' ') + "!");
  // Rows and columns count from 1, so locate(8, 20) is lines[7] after 19 blanks.
  EXPECT_EQ(lines[7], std::string(19, ' ') + "V" + std::string(20, ' '));
  EXPECT_EQ(lines[24], "▓" + std::string(39, ' '));
  EXPECT_EQ(lines[12], std::string(40, ' '));
}

}  // namespace
}  // namespace lh
