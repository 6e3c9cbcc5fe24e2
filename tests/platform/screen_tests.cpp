// The Screen's modes, cursor, colours, polling and failures.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "platform/screen_test_fakes.h"

namespace lh {
namespace {

using screen_test::CountingEvents;
using screen_test::FakeDisplay;
using screen_test::pixel;
using screen_test::row_text;

// Drives the Screen's modes, palette, cursor, text helpers and error handling, and reads the
// results back as pixels, cells and counters. An operation that fails does not throw: it hands an
// error code to CountingEvents, so the tests compare the failures list after the calls they expect
// to succeed or fail. Tests on the fixture start in mode 7 with the label line off and the poll
// count at zero, and get a fresh Screen each time. Those that need the state before any set_mode,
// or a display that refuses a mode, build their own display, events and Screen in that order,
// because the Screen uses the other two.
class ScreenTest : public ::testing::Test, public screen_test::ScreenFixture {};

// Entry n holds n, so attribute 9 shows colour 9. The start value is a uint8_t so that iota counts
// in the element type.
std::array<std::uint8_t, 16> identity_palette() {
  std::array<std::uint8_t, 16> palette{};
  std::iota(palette.begin(), palette.end(), std::uint8_t{0});
  return palette;
}

// Walks text, 7, 7 again, 1 and back to 7. Only a change of mode number resets pixels, palette and
// cursor; the repeated 7 resets nothing but the text colour.
TEST(ScreenModes, FirstEntryClearsAndReEntryKeepsPixelsPaletteAndCursor) {
  FakeDisplay display;
  CountingEvents events;
  // available() returns a lambda holding a pointer to display, so display must outlive the Screen.
  Screen screen(display.available(), events);
  EXPECT_EQ(screen.mode(), Screen::kModeText);

  screen.set_mode(7, 0, 0, 0);
  EXPECT_EQ(screen.mode(), 7);
  EXPECT_EQ(screen.palette(), identity_palette());
  EXPECT_EQ(screen.text_width(), 40);
  EXPECT_EQ(screen.text_colour(), 15);

  // A run paints, recolours and moves the cursor; the next run start re-enters mode 7.
  screen.set_pixel(10, 10, 4);
  screen.set_palette(14, 8);
  screen.set_colour(2);
  screen.locate(5, 7);
  // The second argument is 1 here and was 0 on first entry, yet the mode number is the same, so
  // this still counts as re-entry.
  screen.set_mode(7, 1, 0, 0);
  EXPECT_EQ(pixel(screen, 10, 10), 4);
  EXPECT_EQ(screen.palette()[14], 8);
  EXPECT_EQ(screen.cursor_row(), 5);
  EXPECT_EQ(screen.cursor_column(), 7);
  EXPECT_EQ(screen.text_colour(), 15) << "the text colour returns to the mode's default";

  // The fallback's real switch to mode 1 clears and installs mode 1's four colours.
  screen.set_mode(1, 0, 0, 0);
  EXPECT_EQ(pixel(screen, 10, 10), 0);
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(screen.text_colour(), 3);
  EXPECT_EQ(screen.palette()[0], 0);
  EXPECT_EQ(screen.palette()[1], 11);
  EXPECT_EQ(screen.palette()[2], 13);
  EXPECT_EQ(screen.palette()[3], 15);

  // Back to mode 7: a real switch again, the identity palette is restored.
  screen.set_palette(14, 8);
  // Entry 14 was set to 8 while in mode 1, and entries 1 to 3 held 11, 13 and 15, so the identity
  // palette can only come from this switch.
  screen.set_mode(7, 0, 0, 0);
  EXPECT_EQ(screen.palette(), identity_palette());
  EXPECT_TRUE(events.failures.empty());
}

TEST(ScreenModes, RefusedModeRaisesErrorFiveAndTheFallbackTakesMode1) {
  FakeDisplay display;
  // Only the sixteen-colour mode is refused. Mode 1 must stay available, or the handler installed
  // below would fail in turn and call itself without end.
  display.refused = {DisplayMode::sixteen_colour};
  CountingEvents events;
  Screen screen(display.available(), events);
  screen.set_mode(7, 0, 0, 0);
  EXPECT_EQ(events.failures, std::vector<int>{kIllegalFunctionCall});
  EXPECT_EQ(screen.mode(), Screen::kModeText) << "a failed set_mode leaves the previous mode";

  // The game's failure handler switches to mode 1 from inside the failed call.
  events.on_failure = [&] { screen.set_mode(1, 0, 0, 0); };
  // The handler runs inside raise_failure, so the nested set_mode(1) is complete before this outer
  // call resumes. The outer call must therefore leave the state alone after raising; any write of
  // its own would undo the fallback.
  screen.set_mode(7, 0, 0, 0);
  EXPECT_EQ(screen.mode(), 1);
  EXPECT_EQ(screen.text_colour(), 3);
}

TEST(ScreenModes, TextModeAtQuitIsClearedToEightyColumnsAndShownBlack) {
  screen_test::ScreenFixture f;
  f.screen.print_text("BYE", false);
  f.screen.set_mode(0, 0, 0, 0);
  // Width 80 is accepted because mode 0 came first; in mode 7 the same call raises error 5.
  f.screen.set_text_width(80);
  EXPECT_EQ(f.screen.text_width(), 80);
  f.screen.clear();
  f.screen.locate(3, 80);
  f.screen.print_text("Q", false);
  EXPECT_EQ(f.screen.cell_char(3, 80), 'Q');
  // After the last column is printed the cursor rests one past it, at 81, and the line does not
  // end until something more is printed.
  EXPECT_EQ(f.screen.cursor_column(), 81);

  Picture picture;
  // Starts with a different mode, so the check below proves that snapshot writes the field.
  picture.mode = DisplayMode::sixteen_colour;
  f.screen.snapshot(picture);
  EXPECT_EQ(picture.mode, DisplayMode::text);
  EXPECT_TRUE(f.events.failures.empty());
}

TEST_F(ScreenTest, SnapshotCopiesRasterPaletteAndMode) {
  // The bottom right pixel, so a copy that stopped short would show. It holds attribute 9; the
  // palette change on the next line alters what 9 looks like, not the stored pixel.
  screen.set_pixel(319, 199, 9);
  screen.set_palette(9, 4);
  Picture picture;
  screen.snapshot(picture);
  EXPECT_EQ(picture.pixels, screen.raster());
  EXPECT_EQ(picture.palette[9], 4);
  EXPECT_EQ(picture.mode, DisplayMode::sixteen_colour);
}

TEST_F(ScreenTest, SetColourInModeOneChangesTheBackgroundNotTheTextColour) {
  screen.set_mode(1, 0, 0, 0);
  // Mode 7 rejects 16 and above, but mode 1 reduces the number and stores it in palette entry 0.
  screen.set_colour(17);
  EXPECT_EQ(screen.palette()[0], 1) << "17 mod 16";
  EXPECT_EQ(screen.text_colour(), 3);
  screen.print_text("A", false);
  // The mode switch homed the cursor, so the letter fills pixels 0..7 by 0..7, and (2, 0) is a lit
  // pixel of its top row.
  EXPECT_EQ(pixel(screen, 2, 0), 3) << "mode 1 text is drawn in attribute 3";
  EXPECT_TRUE(events.failures.empty());
}

TEST_F(ScreenTest, ClearBlanksEverythingHomesTheCursorAndKeepsThePalette) {
  screen.locate(25, 1);
  screen.print_text("STATUS", false);
  screen.set_pixel(5, 5, 3);
  screen.set_palette(1, 9);
  // Unlike a form feed, which keeps the status line, clear blanks row 25 as well.
  screen.clear();
  EXPECT_TRUE(std::all_of(screen.raster().begin(), screen.raster().end(),
                          [](std::uint8_t a) { return a == 0; }));
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(screen.palette()[1], 9);
}

TEST_F(ScreenTest, LabelLineReservesRowTwentyFiveAndBlanksItWhenSwitchedOff) {
  screen.locate(10, 10);
  screen.set_key_labels(true);
  EXPECT_NE(row_text(screen, 25), std::string(40, ' ')) << "labels are drawn on row 25";
  // Fails while the labels are on and must not move the cursor, which is why it is still at (10,
  // 10) further down.
  screen.locate(25, 1);
  EXPECT_EQ(events.failures, std::vector<int>{kIllegalFunctionCall});
  screen.set_key_labels(false);
  EXPECT_EQ(row_text(screen, 25), std::string(40, ' '));
  EXPECT_EQ(screen.cursor_row(), 10);
  EXPECT_EQ(screen.cursor_column(), 10);
  screen.locate(25, 1);
  // The list is not emptied in between, so a size of 1 means the second locate added nothing.
  EXPECT_EQ(events.failures.size(), 1u) << "row 25 is allowed again";
}

TEST_F(ScreenTest, TextWidthFortyInModeSevenChangesNothing) {
  screen.locate(3, 3);
  screen.print_text("X", false);
  screen.set_text_width(40);
  EXPECT_EQ(screen.cell_char(3, 3), 'X');
  EXPECT_EQ(screen.cursor_column(), 4);
  EXPECT_TRUE(events.failures.empty());
}

// Every operation polls exactly once on entry, whatever it does; the read-only
// views never poll.
TEST_F(ScreenTest, EveryOperationPollsOnceOnEntry) {
  // Each public operation must poll for itself and not through another one, or the count would be
  // 2. The 100-character text shows that wrapping adds no polls, and the failing locate that the
  // poll comes before the argument check.
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"set_mode", [&] { screen.set_mode(7, 0, 0, 0); }},
      {"set_text_width", [&] { screen.set_text_width(40); }},
      {"set_key_labels", [&] { screen.set_key_labels(false); }},
      {"reset_view", [&] { screen.reset_view(); }},
      {"clear", [&] { screen.clear(); }},
      {"locate", [&] { screen.locate(2, 2); }},
      {"set_colour", [&] { screen.set_colour(4); }},
      {"print_text long", [&] { screen.print_text(std::string(100, 'A'), true); }},
      {"print_spaces", [&] { screen.print_spaces(30); }},
      {"print_formatted", [&] { screen.print_formatted(" S:#,###,### ", {1.0f}, true); }},
      {"cell_char", [&] { screen.cell_char(1, 1); }},
      {"set_pixel", [&] { screen.set_pixel(1, 1, 1); }},
      {"get_pixel", [&] { screen.get_pixel(1, 1); }},
      {"draw_circle", [&] { screen.draw_circle(100, 100, 20.0f, 2); }},
      {"set_palette", [&] { screen.set_palette(1, 2); }},
      {"char_string", [&] { screen.char_string(65); }},
      {"repeat_char", [&] { screen.repeat_char(3, 65); }},
      {"blanks", [&] { screen.blanks(3); }},
      {"left_part", [&] { screen.left_part("ABC", 1); }},
      {"right_part", [&] { screen.right_part("ABC", 1); }},
      {"text_length", [&] { screen.text_length("ABC"); }},
      {"failing locate", [&] { screen.locate(0, 0); }},
  };
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    const int before = events.polls;
    operation();
    EXPECT_EQ(events.polls, before + 1);
  }
  // Looking at the screen through snapshot, raster or recognise_cell must not deliver events, so
  // the count stays put.
  const int before = events.polls;
  Picture picture;
  screen.snapshot(picture);
  (void)screen.raster();
  (void)screen.recognise_cell(1, 1);
  EXPECT_EQ(events.polls, before);
}

// An argument outside its range does nothing at all and raises error 5 once.
TEST_F(ScreenTest, OutOfRangeArgumentsRaiseErrorFiveAndChangeNothing) {
  screen.locate(12, 20);
  // Four characters from column 20 leave the cursor at column 24, the position checked after each
  // case.
  screen.print_text("KEEP", false);
  screen.set_pixel(3, 3, 5);
  screen.set_key_labels(false);
  const std::vector<std::pair<const char*, std::function<void()>>> failing = {
      {"locate column 41", [&] { screen.locate(24, 41); }},
      {"locate row 0", [&] { screen.locate(0, 1); }},
      {"locate row 26", [&] { screen.locate(26, 1); }},
      {"locate column 0", [&] { screen.locate(1, 0); }},
      {"set_colour 16 in mode 7", [&] { screen.set_colour(16); }},
      {"set_colour -1", [&] { screen.set_colour(-1); }},
      {"cell_char row 26", [&] { screen.cell_char(26, 1); }},
      {"cell_char column 41", [&] { screen.cell_char(1, 41); }},
      {"set_palette colour 16", [&] { screen.set_palette(1, 16); }},
      {"set_palette colour -2", [&] { screen.set_palette(1, -2); }},
      {"set_palette attribute 16", [&] { screen.set_palette(16, 1); }},
      {"set_palette attribute -1", [&] { screen.set_palette(-1, 1); }},
      {"draw_circle radius -1", [&] { screen.draw_circle(50, 50, -1.0f, 2); }},
      {"set_pixel colour 256", [&] { screen.set_pixel(3, 3, 256); }},
      {"set_pixel colour -1", [&] { screen.set_pixel(3, 3, -1); }},
      {"set_mode 2", [&] { screen.set_mode(2, 0, 0, 0); }},
      {"set_mode page 1", [&] { screen.set_mode(7, 0, 1, 1); }},
      {"set_text_width 80 in mode 7", [&] { screen.set_text_width(80); }},
      {"set_text_width 60", [&] { screen.set_text_width(60); }},
      {"char_string 256", [&] { EXPECT_EQ(screen.char_string(256), ""); }},
      {"char_string -1", [&] { screen.char_string(-1); }},
      {"repeat_char -1 times", [&] { screen.repeat_char(-1, 65); }},
      {"repeat_char code 256", [&] { screen.repeat_char(2, 256); }},
      {"blanks -1", [&] { screen.blanks(-1); }},
      {"left_part -1", [&] { screen.left_part("ABC", -1); }},
      {"right_part -1", [&] { screen.right_part("ABC", -1); }},
      {"print_formatted without a field",
       [&] { screen.print_formatted("NO FIELD", {1.0f}, true); }},
  };
  for (const auto& [name, operation] : failing) {
    SCOPED_TRACE(name);
    // Plain auto takes a copy; a reference could follow the live raster and make the comparison
    // below meaningless.
    const auto raster = screen.raster();
    const auto palette = screen.palette();
    // Emptied for each case, so the exact match below demands one failure, neither none nor two.
    events.failures.clear();
    operation();
    EXPECT_EQ(events.failures, std::vector<int>{kIllegalFunctionCall});
    EXPECT_EQ(screen.raster(), raster);
    EXPECT_EQ(screen.palette(), palette);
    EXPECT_EQ(screen.mode(), 7);
    EXPECT_EQ(screen.text_width(), 40);
    EXPECT_EQ(screen.text_colour(), 15);
    EXPECT_EQ(screen.cursor_row(), 12);
    EXPECT_EQ(screen.cursor_column(), 24);
  }
}

TEST(ScreenModes, GraphicsNeedAGraphicsMode) {
  FakeDisplay display;
  CountingEvents events;
  // No set_mode call follows, so all four graphics calls below must fail.
  Screen screen(display.available(), events);  // still the host's text screen
  screen.reset_view();
  screen.set_pixel(1, 1, 1);
  screen.draw_circle(10, 10, 2.0f, 1);
  EXPECT_EQ(screen.get_pixel(1, 1), -1);
  // One failure each from reset_view, set_pixel, draw_circle and get_pixel, which also returns -1
  // in place of an attribute.
  EXPECT_EQ(events.failures.size(), 4u);
}

TEST_F(ScreenTest, TextHelpersCoverTheirEdges) {
  // Code 0 gives a string of length 1 holding a zero byte, not an empty string.
  EXPECT_EQ(screen.char_string(0), std::string(1, '\0'));
  EXPECT_EQ(screen.char_string(178), std::string(1, static_cast<char>(178)));
  // A count of 0 is valid and gives an empty string without an error; only a negative count fails.
  EXPECT_EQ(screen.repeat_char(0, 65), "");
  EXPECT_EQ(screen.repeat_char(3, 219), std::string(3, static_cast<char>(219)));
  EXPECT_EQ(screen.blanks(0), "");
  EXPECT_EQ(screen.blanks(4), "    ");
  EXPECT_EQ(screen.left_part("HOPPER", 3), "HOP");
  EXPECT_EQ(screen.left_part("HOPPER", 0), "");
  // A count beyond the end is cut to the text's length: 10 of a three-letter word gives all three
  // letters, with no padding.
  EXPECT_EQ(screen.left_part("HOP", 10), "HOP");
  EXPECT_EQ(screen.right_part("HOPPER", 3), "PER");
  EXPECT_EQ(screen.right_part("HOP", 10), "HOP");
  EXPECT_EQ(screen.right_part("HOP", 0), "");
  EXPECT_EQ(screen.text_length(""), 0);
  // The explicit length 3 keeps the zero byte inside the view; built from the literal alone it
  // would end after the A.
  EXPECT_EQ(screen.text_length(std::string_view("A\0B", 3)), 3);
  EXPECT_TRUE(events.failures.empty());
}

}  // namespace
}  // namespace lh
