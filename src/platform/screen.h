// The one display the game draws on: a 320 x 200 raster of colour attributes seen
// through a 16-entry palette, addressed as 40 x 25 text cells of 8 x 8 glyphs.
// Text and graphics share the pixels; a cell is read back by recognising its glyph.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/event_sink.h"
#include "platform/numeric.h"

namespace lh {

// Which modes the display can show: the one thing the screen asks of it.
using ModeAvailable = std::function<bool(DisplayMode)>;

class Screen final : public PicturePort {
 public:
  static constexpr int kRows = 25;           // text rows; row 25 lies below the text window
  static constexpr int kWindowLastRow = 24;  // the text window (scroll area) is rows 1..24
  static constexpr int kCellSize = 8;        // pixels per glyph side
  static constexpr int kGraphicsColumns =
      kScreenWidth / kCellSize;  // 40 text columns of the raster

  // Modes the game passes to set_mode.
  static constexpr auto kModeText = static_cast<int16>(DisplayMode::text);  // 40 or 80 columns
  static constexpr auto kModeFourColour = static_cast<int16>(DisplayMode::four_colour);
  static constexpr auto kModeSixteenColour = static_cast<int16>(DisplayMode::sixteen_colour);

  // modes_available: which modes the display can show. events: polled on entry to
  // every operation; failures (error 5) are raised to it.
  Screen(ModeAvailable modes_available, EventSink& events);

  void set_mode(int16 mode, int16 colour_switch, int16 draw_page, int16 shown_page);
  void set_text_width(int16 columns);
  void set_key_labels(bool on);
  void reset_view();
  void clear();
  void locate(int16 row, int16 column);
  void set_colour(int16 colour);
  void print_text(std::string_view text, bool line_end);
  void print_spaces(int16 n);
  void print_formatted(std::string_view picture, std::initializer_list<single> values,
                       bool line_end);
  int16 cell_char(int16 row, int16 column);
  void set_pixel(int16 x, int16 y, int16 colour) {
    events_.poll_events();
    // One compare for both failures: no pixels (the limit is 0), or a colour out of range.
    if (static_cast<unsigned>(colour) >= pixel_colour_limit_) [[unlikely]] return fail();
    plot(x, y, pixel_attribute(colour));
  }
  int16 get_pixel(int16 x, int16 y) {
    events_.poll_events();
    if (!graphics_mode()) [[unlikely]] {
      fail();
      return -1;
    }
    if (!in_viewport(x, y)) return -1;
    return raster_[pixel_index(x, y)];
  }
  void draw_circle(int16 cx, int16 cy, single radius, int16 colour);
  void set_palette(int16 attribute, std::int32_t colour);

  // Text helpers the game builds its prints from.
  std::string char_string(int16 code);
  std::string repeat_char(int16 n, int16 code);
  std::string blanks(int16 n);
  std::string left_part(std::string_view text, int16 n);
  std::string right_part(std::string_view text, int16 n);
  int16 text_length(std::string_view text);

  using Raster = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;

  // Read-only views for back ends, the simulator and tests (no polling).
  // The pixels as shown, row-major from the top: copied at each call into one buffer
  // the screen keeps, so a caller comparing two moments keeps a copy of the first.
  const Raster& raster() const;
  const std::array<std::uint8_t, 16>& palette() const { return palette_; }
  int mode() const { return mode_; }
  int text_width() const { return width_; }
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  int text_colour() const { return colour_; }
  // The glyph code recognised in a cell, without polling or range errors
  // (row 1..25, column 1..40 of the raster); what cell_char returns for it.
  int recognise_cell(int row, int column) const;
  void snapshot(Picture& picture) const override;

 private:
  // A cell of the text-only mode, which keeps characters instead of pixels.
  struct TextCell {
    std::uint8_t code = 32;
    std::uint8_t colour = 7;
  };
  static constexpr int kMaxTextWidth = 80;  // widest text screen (mode 0 after set_text_width(80))

  // Raises error 5 to the failure handler; the caller then returns without a change.
  void fail();
  bool graphics_mode() const { return mode_ != kModeText; }
  void reset_palette();
  void blank_screen();
  void draw_key_labels();
  // Printing, line end and scroll (screen_print.cpp).
  void put_char(std::uint8_t code);
  // Characters at the cursor as put_char prints them one by one, without the fit rule:
  // each stretch of glyphs on one line is painted at once.
  void put_text(std::string_view text);
  void put_blanks(std::size_t count);
  void paint_cell(int row, int column, std::uint8_t code, std::uint8_t attribute) {
    paint_run(row, column, &code, 1, attribute);
  }
  // Glyphs in consecutive cells of one row, from `column` on; the row holds them all.
  void paint_run(int row, int column, const std::uint8_t* codes, std::size_t count,
                 std::uint8_t attribute);
  void perform_line_end();
  void scroll_window();
  void clear_rows(int first_row, int last_row);
  // The first pixel of text row `row` (1..25) in raster_: the window's rows are a ring
  // that turns by one at a scroll.
  std::uint8_t* text_row_pixels(int row) {
    return raster_.data() + text_row_start_[static_cast<std::size_t>(row - 1)];
  }
  const std::uint8_t* text_row_pixels(int row) const {
    return raster_.data() + text_row_start_[static_cast<std::size_t>(row - 1)];
  }
  // Turns the ring so that stored row `top` shows as row 1.
  void set_window_top(int top);
  // The painted-glyph mark of the cell whose stored text row begins at `row_start`.
  std::uint16_t& painted_mark(std::size_t row_start, int column) {
    return painted_[row_start / (kCellSize * kCellSize) + static_cast<std::size_t>(column - 1)];
  }
  // The pixels as shown, from the top: the ring's rows from the window's first on.
  void copy_shown_pixels(Raster& out) const;
  // Pixels (below, and circles in screen_graphics.cpp). The stars set and read 93
  // pixels a frame: these are inline so that each is a few instructions at its caller.
  static constexpr int kTopSixteenAttribute = 15;  // colours 16..255 draw as white in mode 7
  static constexpr int kTopFourAttribute = 3;      // mode 1 has attributes 0..3 only
  static constexpr int kMaxColourArgument = 255;
  // The viewport is the whole screen: nothing in the game narrows it.
  static bool in_viewport(int x, int y) {
    return static_cast<unsigned>(x) < unsigned{kScreenWidth} &&
           static_cast<unsigned>(y) < unsigned{kScreenHeight};
  }
  std::uint8_t pixel_attribute(int colour) const {
    return static_cast<std::uint8_t>(colour > top_attribute_ ? top_attribute_ : colour);
  }
  // Where pixel (x, y) of the viewport is stored in raster_.
  std::size_t pixel_index(int x, int y) const {
    const auto row = static_cast<unsigned>(y);  // 0..199: unsigned halves and remainders
    return text_row_start_[row / kCellSize] + row % kCellSize * kScreenWidth +
           static_cast<unsigned>(x);
  }
  void plot(int x, int y, std::uint8_t attribute) {
    if (!in_viewport(x, y)) return;
    // Both places are worked out before the pixel is stored, which could alias them.
    const std::size_t row_start = text_row_start_[static_cast<unsigned>(y) / kCellSize];
    std::uint16_t& painted =
        painted_mark(row_start, static_cast<int>(static_cast<unsigned>(x) / kCellSize) + 1);
    raster_[row_start + static_cast<unsigned>(y) % kCellSize * kScreenWidth +
            static_cast<unsigned>(x)] = attribute;
    painted = 0;
  }

  ModeAvailable modes_available_;  // tells which modes the display can show
  EventSink& events_;              // polled on entry to every operation; receives error 5
  // The pixels of modes 7 and 1, one attribute per pixel, row-major by text rows: row
  // 25 is last, and the 24 window rows before it are stored from window_top_ on, so
  // that a scroll moves window_top_ instead of 58,880 pixels.
  Raster raster_{};
  int window_top_ = 0;  // the stored text row (0..23) that shows as row 1
  std::array<std::uint32_t, kRows> text_row_start_{};  // where each text row begins in raster_
  // For each cell as stored, the glyph and attribute its pixels show when they are just
  // that glyph's (kPainted | attribute << 8 | code: painted, or cleared), otherwise 0
  // (a pixel written since): the status line repaints mostly what it shows already, and
  // such a cell is left as it is; a cell read back with a mark needs no pixel looked at.
  static constexpr std::uint16_t kPainted = 0x8000;
  // A cleared cell's mark: the blank glyph in attribute 0, whose pixels are all 0.
  static constexpr std::uint16_t kClearedCell = kPainted | 32;
  std::array<std::uint16_t, kRows * kGraphicsColumns> painted_{};
  mutable Raster shown_{};                  // what raster() last handed out
  std::array<std::uint8_t, 16> palette_{};  // attribute -> display colour 0..15
  // The characters of the text-only mode, kRows rows of kMaxTextWidth cells.
  std::array<TextCell, kMaxTextWidth * kRows> cells_{};
  int mode_ = kModeText;     // the mode shown; the host starts in its text mode
  // The highest attribute a pixel of mode_ holds (set with the mode): larger colours
  // draw in it.
  int top_attribute_ = kTopSixteenAttribute;
  // Colours set_pixel takes are below this: kMaxColourArgument + 1 with pixels, 0 in
  // the text mode (set with the mode).
  unsigned pixel_colour_limit_ = 0;
  int width_ = 80;           // text columns W
  int row_ = 1;              // text cursor row 1..25
  int column_ = 1;           // text cursor column 1..W + 1
  int colour_ = 7;           // attribute printed glyphs are drawn in
  bool key_labels_ = false;  // row 25 reserved for the function-key label line
};

}  // namespace lh
