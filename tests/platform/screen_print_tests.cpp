// Printing on the Screen: the fit rule, the line end and its scroll of rows 1..24,
// blanks, control codes, formatted numbers and reading cells back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/screen_test_fakes.h"

namespace lh {
namespace {

using screen_test::pixel;
using screen_test::row_text;

class ScreenPrint : public ::testing::Test, public screen_test::ScreenFixture {
 protected:
  // Puts a marker letter on every row (row r gets 'A' + r - 1 in column r mod 40 + 1)
  // so that a scroll can be seen; returns the raster as it was.
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> mark_rows() {
    for (int row = 1; row <= 25; ++row) {
      screen.locate(static_cast<int16>(row), static_cast<int16>(row % 40 + 1));
      screen.print_text(std::string(1, static_cast<char>('A' + row - 1)), false);
    }
    return screen.raster();
  }
  // The row on which the marker of row 10 now stands (10, or 9 after one scroll).
  int row_of_marker_ten() const {
    for (int row = 1; row <= 25; ++row) {
      if (screen.recognise_cell(row, 11) == 'J') return row;
    }
    return 0;
  }
};

// A cell position: row, column.
struct At {
  int row, column;
};

struct PrintCase {
  const char* name;
  At from;                                           // cursor before printing
  std::vector<std::pair<std::string, bool>> prints;  // texts and their line end
  int scrolls;                                       // text window scrolls expected
  At cursor;                                         // cursor afterwards
  At text_at;                                        // where `text` must be read
  std::string text;
};

TEST_F(ScreenPrint, FitRuleLineEndsAndWrapping) {
  const std::string forty(40, 'W');
  const std::vector<PrintCase> cases = {
      {.name = "empty text with line end on row 25 scrolls once",
       .from = {25, 1},
       .prints = {{"", true}},
       .scrolls = 1,
       .cursor = {24, 1},
       .text_at = {25, 1},
       .text = " "},
      {.name = "empty text at column 41 does not end the line",
       .from = {3, 41},
       .prints = {{"", false}},
       .scrolls = 0,
       .cursor = {3, 41},
       .text_at = {3, 1},
       .text = " "},
      {.name = "40 characters fill row 25 without scrolling",
       .from = {25, 1},
       .prints = {{forty, false}},
       .scrolls = 0,
       .cursor = {25, 41},
       .text_at = {25, 1},
       .text = forty},
      {.name = "the next text after a full row 25 scrolls and starts row 24",
       .from = {25, 1},
       .prints = {{forty, false}, {"A", false}},
       .scrolls = 1,
       .cursor = {24, 2},
       .text_at = {24, 1},
       .text = "A "},
      {.name = "five characters at (25,37) do not fit: line end first",
       .from = {25, 37},
       .prints = {{"HELLO", false}},
       .scrolls = 1,
       .cursor = {24, 6},
       .text_at = {24, 1},
       .text = "HELLO"},
      {.name = "five characters at (25,36) fit",
       .from = {25, 36},
       .prints = {{"HELLO", false}},
       .scrolls = 0,
       .cursor = {25, 41},
       .text_at = {25, 36},
       .text = "HELLO"},
      {.name = "a star at (24,38) paints without scrolling",
       .from = {24, 38},
       .prints = {{"*", false}},
       .scrolls = 0,
       .cursor = {24, 39},
       .text_at = {24, 38},
       .text = "*"},
      {.name = "a text longer than a line wraps",
       .from = {5, 1},
       .prints = {{std::string(45, 'L'), false}},
       .scrolls = 0,
       .cursor = {6, 6},
       .text_at = {6, 1},
       .text = "LLLLL "},
      {.name = "a text that would not fit moves down first",
       .from = {5, 30},
       .prints = {{"TWELVE CHARS", true}},
       .scrolls = 0,
       .cursor = {7, 1},
       .text_at = {6, 1},
       .text = "TWELVE CHARS"},
      {.name = "line end from row 10 only moves the cursor",
       .from = {10, 5},
       .prints = {{"", true}},
       .scrolls = 0,
       .cursor = {11, 1},
       .text_at = {10, 1},
       .text = " "},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.name);
    screen.clear();
    mark_rows();
    screen.locate(static_cast<int16>(c.from.row), static_cast<int16>(std::min(c.from.column, 40)));
    if (c.from.column == 41) screen.print_text("Z", false);  // column 41 arises only from printing
    for (const auto& [text, line_end] : c.prints) screen.print_text(text, line_end);
    EXPECT_EQ(row_of_marker_ten(), 10 - c.scrolls);
    EXPECT_EQ(screen.cursor_row(), c.cursor.row);
    EXPECT_EQ(screen.cursor_column(), c.cursor.column);
    EXPECT_EQ(row_text(screen, c.text_at.row, c.text_at.column,
                       c.text_at.column + static_cast<int>(c.text.size()) - 1),
              c.text);
  }
  EXPECT_TRUE(events.failures.empty());
}

// A line end on rows 24 and 25 scrolls rows 1..24 by exactly 8 pixel rows, pixels
// drawn with set_pixel included; row 25 stays untouched and row 24 comes up blank.
TEST_F(ScreenPrint, LineEndScrollsTheTextWindowPixelsAndAll) {
  struct Case {
    int row;
    bool scrolls;
    int end_row;
  };
  for (const Case c : {Case{25, true, 24}, Case{24, true, 24}, Case{10, false, 11}}) {
    SCOPED_TRACE(c.row);
    screen.clear();
    mark_rows();
    screen.set_pixel(100, 95, 11);  // a star on row 12
    screen.set_pixel(7, 199, 11);   // one on the status line
    const auto before = screen.raster();
    screen.locate(static_cast<int16>(c.row), 30);
    screen.print_text("", true);
    EXPECT_EQ(screen.cursor_row(), c.end_row);
    EXPECT_EQ(screen.cursor_column(), 1);
    const auto& after = screen.raster();
    const int shift = c.scrolls ? 8 : 0;
    for (int y = 0; y < 184; ++y) {
      const int from = y + shift;
      ASSERT_TRUE(std::equal(after.begin() + y * 320, after.begin() + y * 320 + 320,
                             before.begin() + from * 320))
          << "pixel row " << y;
    }
    const bool row_24_blank = std::all_of(after.begin() + 184 * 320, after.begin() + 192 * 320,
                                          [](auto a) { return a == 0; });
    EXPECT_EQ(row_24_blank, c.scrolls);
    EXPECT_TRUE(std::equal(after.begin() + 192 * 320, after.end(), before.begin() + 192 * 320));
    EXPECT_EQ(pixel(screen, 100, c.scrolls ? 87 : 95), 11);
  }
}

// However often the window has scrolled, every drawing operation and every view of the
// screen sees the same screen as on one that never scrolled: text, pixels and circles
// across all rows, then one more scroll and a form feed.
TEST(ScreenScrolled, DrawsAndReadsBackAsAScreenThatNeverScrolled) {
  const auto draw = [](Screen& screen) {
    for (const int row : {1, 2, 12, 23, 24, 25}) {
      screen.locate(static_cast<int16>(row), static_cast<int16>(row));
      screen.set_colour(static_cast<int16>(row % 15 + 1));
      screen.print_text("V#" + std::to_string(row), false);
    }
    screen.draw_circle(160, 100, 150.0f, 12);  // through every row, both sides cut off
    for (const int y : {0, 7, 8, 95, 183, 184, 191, 192, 199}) {
      screen.set_pixel(static_cast<int16>(y + 40), static_cast<int16>(y), 11);
    }
  };
  const auto expect_same = [](Screen& scrolled, Screen& fresh) {
    ASSERT_EQ(scrolled.raster(), fresh.raster());
    Picture a;
    Picture b;
    scrolled.snapshot(a);
    fresh.snapshot(b);
    EXPECT_EQ(a.pixels, b.pixels);
    for (int16 row = 1; row <= Screen::kRows; ++row) {
      for (int16 column = 1; column <= Screen::kGraphicsColumns; ++column) {
        ASSERT_EQ(scrolled.cell_char(row, column), fresh.cell_char(row, column))
            << row << ", " << column;
      }
    }
    for (int16 y = 0; y < kScreenHeight; y = static_cast<int16>(y + 3)) {
      for (int16 x = 0; x < kScreenWidth; x = static_cast<int16>(x + 7)) {
        ASSERT_EQ(scrolled.get_pixel(x, y), fresh.get_pixel(x, y)) << x << ", " << y;
      }
    }
  };
  for (const int scrolls : {1, 5, 23, 24, 25, 47, 48, 1000}) {
    SCOPED_TRACE(scrolls);
    screen_test::ScreenFixture scrolled_fixture;
    screen_test::ScreenFixture fresh_fixture;
    Screen& scrolled = scrolled_fixture.screen;
    Screen& fresh = fresh_fixture.screen;
    scrolled.locate(25, 1);
    for (int i = 0; i < scrolls; ++i) scrolled.print_text("", true);
    draw(scrolled);
    draw(fresh);
    expect_same(scrolled, fresh);
    for (Screen* screen : {&scrolled, &fresh}) {
      screen->locate(25, 1);
      screen->print_text("", true);
    }
    expect_same(scrolled, fresh);
    EXPECT_EQ(row_text(scrolled, 23, 24, 27), "V#24");  // up from row 24
    for (Screen* screen : {&scrolled, &fresh}) screen->print_text("\x0c", false);
    expect_same(scrolled, fresh);
    EXPECT_EQ(row_text(scrolled, 25, 25, 27), "V#2");
  }
}

// A text is painted a stretch of glyphs at a time: it must leave every pixel, cell and
// the cursor as its characters printed one at a time do, across line ends, scrolls and
// control codes, in every mode.
TEST(ScreenPrintStretches, ATextPrintsAsItsCharactersOneByOne) {
  struct Case {
    const char* name;
    int row, column;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"within a line", 3, 5, "HELLO, WORLD"},
      {"over the line end", 4, 36, "ABCDEFGHIJ"},
      {"past the line end of row 24, scrolling", 24, 38, "0123456789"},
      {"longer than a whole line", 2, 1, std::string(95, 'W') + "!"},
      {"control codes between glyphs", 5, 37, "AB\x1d\x1d" "CD\tE\x1c" "F\nGH\x1e\x0b" "IJ"},
      {"a control code at the line end", 6, 39, "XY\x1cZ\rQ"},
      {"form feed after glyphs", 7, 2, "KEEP\x0cNEW"},
      {"on the status row", 25, 34, "STATUS LINE"},
  };
  struct Mode {
    int16 mode, width;
  };
  for (const Mode m : {Mode{Screen::kModeSixteenColour, 40}, Mode{Screen::kModeFourColour, 40},
                       Mode{Screen::kModeText, 40}, Mode{Screen::kModeText, 80}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", mode " << m.mode << ", width " << m.width);
      screen_test::ScreenFixture whole_fixture;
      screen_test::ScreenFixture single_fixture;
      for (Screen* screen : {&whole_fixture.screen, &single_fixture.screen}) {
        screen->set_mode(m.mode, 0, 0, 0);
        screen->set_text_width(m.width);
        screen->locate(8, 1);
        screen->print_text("UNDER THE TEXT", false);
        screen->locate(static_cast<int16>(c.row), static_cast<int16>(c.column));
      }
      Screen& whole = whole_fixture.screen;
      Screen& single = single_fixture.screen;
      whole.print_formatted(c.text, {}, false);
      for (const char ch : c.text) single.print_formatted(std::string(1, ch), {}, false);
      EXPECT_EQ(whole.cursor_row(), single.cursor_row());
      EXPECT_EQ(whole.cursor_column(), single.cursor_column());
      EXPECT_TRUE(whole.raster() == single.raster());
      for (int row = 1; row <= Screen::kRows; ++row) {
        for (int column = 1; column <= m.width; ++column) {
          ASSERT_EQ(whole.recognise_cell(row, column), single.recognise_cell(row, column))
              << row << ", " << column;
        }
      }
    }
  }
}

TEST_F(ScreenPrint, PrintSpacesPrintsCountModWidthWithoutTheFitRule) {
  struct Case {
    int n;
    int start_column;
    int end_row, end_column;
  };
  const Case cases[] = {{0, 5, 3, 5},  {-3, 5, 3, 5},  {5, 5, 3, 10},
                        {40, 5, 3, 5}, {45, 5, 3, 10}, {5, 38, 4, 3}};
  for (const Case c : cases) {
    SCOPED_TRACE(testing::Message() << "n=" << c.n << " from column " << c.start_column);
    screen.locate(3, 1);
    screen.print_text(std::string(40, 'X'), false);
    screen.locate(4, 1);
    screen.print_text(std::string(40, 'X'), false);
    screen.locate(3, static_cast<int16>(c.start_column));
    screen.print_spaces(static_cast<int16>(c.n));
    EXPECT_EQ(screen.cursor_row(), c.end_row);
    EXPECT_EQ(screen.cursor_column(), c.end_column);
    const int blanks = std::max(c.n, 0) % 40;
    const int on_row_3 = std::min(blanks, 41 - c.start_column);
    EXPECT_EQ(row_text(screen, 3),
              std::string(static_cast<std::size_t>(c.start_column - 1), 'X') +
                  std::string(static_cast<std::size_t>(on_row_3), ' ') +
                  std::string(static_cast<std::size_t>(41 - c.start_column - on_row_3), 'X'));
  }
}

TEST_F(ScreenPrint, ControlCodesMoveTheCursorInsteadOfDrawing) {
  struct Case {
    const char* name;
    int row, column;
    std::string text;
    int end_row, end_column;
  };
  const std::vector<Case> cases = {
      {"bell draws nothing", 5, 5, "\x07", 5, 5},
      {"tab to the column after a multiple of 8", 5, 3, "\t", 5, 9},
      {"tab from a tab stop prints at least one blank", 5, 9, "\t", 5, 17},
      {"line feed", 5, 5, "\n", 6, 1},
      {"carriage return", 5, 5, "\r", 6, 1},
      {"home", 5, 5, "\x0b", 1, 1},
      {"cursor right", 5, 5, "\x1c", 5, 6},
      {"cursor right at the last column wraps", 5, 40, "\x1c", 6, 1},
      {"cursor left", 5, 5, "\x1d", 5, 4},
      {"cursor left at column 1 wraps back", 5, 1, "\x1d", 4, 40},
      {"cursor up", 5, 5, "\x1e", 4, 5},
      {"cursor up stops at row 1", 1, 5, "\x1e", 1, 5},
      {"cursor down", 5, 5, "\x1f", 6, 5},
      {"cursor down stops at row 24", 24, 5, "\x1f", 24, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen.clear();
    screen.locate(static_cast<int16>(c.row), static_cast<int16>(c.column));
    screen.print_text(c.text, false);
    EXPECT_EQ(screen.cursor_row(), c.end_row);
    EXPECT_EQ(screen.cursor_column(), c.end_column);
    const bool blank = std::all_of(screen.raster().begin(), screen.raster().end(),
                                   [](std::uint8_t a) { return a == 0; });
    EXPECT_TRUE(blank);
  }

  // Form feed clears the text window but not the status line.
  screen.locate(25, 1);
  screen.print_text("STATUS", false);
  screen.locate(7, 7);
  screen.print_text("FIELD\x0c", false);
  EXPECT_EQ(row_text(screen, 7, 7, 11), "     ");
  EXPECT_EQ(row_text(screen, 25, 1, 6), "STATUS");
  EXPECT_EQ(screen.cursor_row(), 1);
  // Other low codes are glyphs.
  screen.print_text("\x01\x1b", false);
  EXPECT_EQ(screen.cell_char(1, 1), 1);
  EXPECT_EQ(screen.cell_char(1, 2), 27);
}

TEST_F(ScreenPrint, FormattedNumbersRoundHalvesAwayFromZeroAndGroupDigits) {
  struct Case {
    single value;
    std::string field;
  };
  const Case cases[] = {
      {0.0f, "        0"},
      {0.5f, "        1"},
      {999.5f, "    1,000"},
      {1234.0f, "    1,234"},
      {1234.5f, "    1,235"},
      {2.5f, "        3"},
      {1234567.0f, "1,234,567"},
      {12345678.0f, "%12,345,678"},
      {-1234.5f, "   -1,235"},
      {-0.4f, "        0"},
      {-1234567.0f, "%-1,234,567"},
      // The ties and their neighbours where singles are densest and sparsest.
      {0.49999997f, "        0"},
      {1.5f, "        2"},
      {-2.5f, "       -3"},
      {8388606.5f, "8,388,607"},
      {8388607.5f, "8,388,608"},
      {9999999.0f, "9,999,999"},
      {10000000.0f, "%10,000,000"},
      {16777216.0f, "%16,777,216"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    screen.clear();
    screen.print_formatted(" HIGH SCORE = #,###,### ", {c.value}, false);
    const std::string expected = " HIGH SCORE = " + c.field + " ";
    EXPECT_EQ(row_text(screen, 1, 1, static_cast<int>(expected.size())), expected);
    EXPECT_EQ(screen.cursor_column(), static_cast<int>(expected.size()) + 1);
  }
  EXPECT_TRUE(events.failures.empty());
}

TEST_F(ScreenPrint, StatusPictureFillsRowTwentyFiveAndItsLineEndScrolls) {
  mark_rows();
  screen.locate(25, 1);
  screen.print_formatted(" SCORE:#,###,###   HIGH SCORE:#,###,###", {120.0f, 1500.0f}, true);
  EXPECT_EQ(row_text(screen, 25), " SCORE:      120   HIGH SCORE:    1,500 ");
  EXPECT_EQ(row_of_marker_ten(), 9);
  EXPECT_EQ(screen.cursor_row(), 24);
  EXPECT_EQ(screen.cursor_column(), 1);

  // The 40-character picture fills a row and stops at column 41 without scrolling.
  screen.locate(12, 1);
  screen.print_formatted("         HIGH SCORE = #,###,###         ", {1500.0f}, false);
  EXPECT_EQ(row_text(screen, 12), "         HIGH SCORE =     1,500         ");
  EXPECT_EQ(screen.cursor_column(), 41);
  EXPECT_EQ(row_of_marker_ten(), 9);
}

TEST_F(ScreenPrint, CellCharRecognisesGlyphsFromPixels) {
  struct Case {
    const char* name;
    std::function<void()> draw;  // draws into cell (20, 10)
    int expected;
  };
  const auto print_at = [&](int row, std::string_view text, int colour) {
    screen.locate(static_cast<int16>(row), 10);
    screen.set_colour(static_cast<int16>(colour));
    screen.print_text(text, false);
  };
  const std::vector<Case> cases = {
      {"blank cell", [] {}, 32},
      {"ship in colour 3", [&] { print_at(20, "V", 3); }, 'V'},
      {"ship with a star pixel in its cell",
       [&] {
         print_at(20, "V", 3);
         screen.set_pixel(75, 155, 11);
       },
       32},
      {"ship with a star in the next cell",
       [&] {
         print_at(20, "V", 3);
         screen.set_pixel(80, 155, 11);
       },
       'V'},
      {"glyph in colour 0 is invisible", [&] { print_at(20, "X", 0); }, 32},
      {"glyph 255 reads as the blank", [&] { print_at(20, "\xff", 15); }, 32},
      {"glyph 0 reads as the blank", [&] { print_at(20, std::string_view("\0", 1), 15); }, 32},
      {"printing replaces the whole cell",
       [&] {
         screen.set_pixel(75, 155, 11);
         print_at(20, "!", 4);
       },
       '!'},
      {"asteroid block", [&] { print_at(20, "\xb2", 8); }, 178},
      {"missile scrolled up four rows from row 24",
       [&] {
         print_at(24, "!", 4);
         for (int frame = 0; frame < 4; ++frame) {
           screen.locate(25, 1);
           screen.print_text("", true);
         }
       },
       '!'},
      {"part of a circle",
       [&] {
         print_at(20, ".", 7);
         screen.draw_circle(76, 156, 3.0f, 12);
       },
       32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen.clear();
    c.draw();
    EXPECT_EQ(screen.cell_char(20, 10), c.expected);
  }
  EXPECT_TRUE(events.failures.empty());
}

// Every code that prints as a glyph reads back as itself in every colour and on
// every row; codes drawing the blank glyph read 32; nothing reads 0.
// Printing a glyph again where it stands replaces the whole cell once more, whatever
// wrote into the cell's pixels in between: each case ends with the cell (20, 10)
// exactly as on a screen where the glyph was printed once into a blank cell.
TEST_F(ScreenPrint, PrintingAGlyphAgainRestoresItsCellAfterAnyOtherWrite) {
  struct Case {
    const char* name;
    std::function<void()> between;  // after "V" in colour 3 is printed at (20, 10)
  };
  const auto print_ship = [&](int row) {
    screen.locate(static_cast<int16>(row), 10);
    screen.set_colour(3);
    screen.print_text("V", false);
  };
  const auto scroll = [&] {
    screen.locate(25, 1);
    screen.print_text("", true);
  };
  const std::vector<Case> cases = {
      {"nothing", [] {}},
      {"a star pixel", [&] { screen.set_pixel(75, 155, 11); }},
      {"a black pixel on the glyph", [&] { screen.set_pixel(76, 157, 0); }},
      {"a circle", [&] { screen.draw_circle(76, 156, 3.0f, 12); }},
      {"another colour",
       [&] {
         screen.set_colour(5);
         screen.locate(20, 10);
         screen.print_text("V", false);
       }},
      {"a blank",
       [&] {
         screen.locate(20, 10);
         screen.print_text(" ", false);
       }},
      {"a clear", [&] { screen.clear(); }},
      {"a form feed", [&] { screen.print_text("\x0c", false); }},
      {"scrolled off the top and back in as the blank row 24",
       [&] {
         for (int i = 0; i < 20; ++i) scroll();  // row 20 to the top, then off it
         print_ship(24);                         // the ring's row that held it
         for (int i = 0; i < 4; ++i) scroll();
       }},
  };
  // The cell's 64 attributes, row by row.
  const auto cell_pixels = [](const Screen& on) {
    std::vector<int> pixels;
    for (int y = 152; y < 160; ++y) {
      for (int x = 72; x < 80; ++x) pixels.push_back(pixel(on, x, y));
    }
    return pixels;
  };
  screen_test::ScreenFixture reference;
  reference.screen.locate(20, 10);
  reference.screen.set_colour(3);
  reference.screen.print_text("V", false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen.clear();
    print_ship(20);
    c.between();
    print_ship(20);
    EXPECT_EQ(screen.cell_char(20, 10), 'V');
    EXPECT_EQ(cell_pixels(screen), cell_pixels(reference.screen));
  }
  EXPECT_TRUE(events.failures.empty());
}

// Every glyph reads back from a cell just printed and, the same, from the cell's
// pixels once one of them has been written again; drawn in attribute 0 it is a blank.
TEST_F(ScreenPrint, EveryGlyphReadsBackAsItsCode) {
  const std::string control = "\x07\x09\x0a\x0b\x0c\x0d\x1c\x1d\x1e\x1f";
  for (int code = 0; code < 256; ++code) {
    if (control.find(static_cast<char>(code)) != std::string::npos) continue;
    for (const int colour : {code % 15 + 1, 0}) {
      SCOPED_TRACE(testing::Message() << code << " in colour " << colour);
      const auto row = static_cast<int16>(code % 25 + 1);
      const auto column = static_cast<int16>(code % 40 + 1);
      screen.locate(row, column);
      screen.set_colour(static_cast<int16>(colour));
      screen.print_text(std::string(1, static_cast<char>(code)), false);
      const int expected = (colour == 0 || code == 0 || code == 255) ? 32 : code;
      EXPECT_EQ(screen.cell_char(row, column), expected);
      const auto x = static_cast<int16>((column - 1) * 8 + 3);
      const auto y = static_cast<int16>((row - 1) * 8 + 4);
      screen.set_pixel(x, y, screen.get_pixel(x, y));
      EXPECT_EQ(screen.cell_char(row, column), expected);
    }
  }
}

}  // namespace
}  // namespace lh
