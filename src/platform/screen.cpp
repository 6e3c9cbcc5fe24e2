// Modes, text geometry, the cursor and colours of the Screen, and its failures.
#include "platform/screen.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace lh {
namespace {

constexpr int kWideTextWidth = 80;           // the text screen the game ends on
constexpr int kSixteenColourDefault = 15;    // text colour after entering mode 7
constexpr int kFourColourDefault = 3;        // text colour of mode 1, always attribute 3
constexpr int kTextModeDefault = 7;          // light grey on the text screen
constexpr int kColourCount = 16;             // display colours of the RGBI set
constexpr int kMaxBackgroundArgument = 255;  // mode 1 takes any byte, mod 16

// Mode 1's usual four colours: attribute 0 the background (black until set_colour
// changes it), 1 light cyan, 2 light magenta, 3 white. Attributes 4..15 never occur
// in mode 1 and keep the identity.
constexpr std::array<std::uint8_t, 4> kFourColourPalette = {0, 11, 13, 15};

int default_text_colour(int mode) {
  switch (mode) {
    case Screen::kModeSixteenColour:
      return kSixteenColourDefault;
    case Screen::kModeFourColour:
      return kFourColourDefault;
    default:
      return kTextModeDefault;
  }
}

}  // namespace

Screen::Screen(ModeAvailable modes_available, EventSink& events)
    : modes_available_(std::move(modes_available)), events_(events) {
  reset_palette();
  set_window_top(0);
}

void Screen::fail() {
  events_.raise_failure(kIllegalFunctionCall);
}

void Screen::reset_palette() {
  std::iota(palette_.begin(), palette_.end(), std::uint8_t{0});
  if (mode_ == kModeFourColour)
    std::copy(kFourColourPalette.begin(), kFourColourPalette.end(), palette_.begin());
}

void Screen::blank_screen() {
  raster_.fill(0);
  painted_.fill(kClearedCell);
  set_window_top(0);
  cells_.fill(TextCell{});
  draw_key_labels();
  row_ = 1;
  column_ = 1;
}

void Screen::set_mode(int16 mode, int16 colour_switch, int16 draw_page, int16 shown_page) {
  events_.poll_events();
  const bool known_mode =
      mode == kModeSixteenColour || mode == kModeFourColour || mode == kModeText;
  // One page of each mode exists; the colour switch is a flag.
  const bool arguments_valid =
      known_mode && (colour_switch == 0 || colour_switch == 1) && draw_page == 0 && shown_page == 0;
  if (!arguments_valid || !modes_available_(static_cast<DisplayMode>(mode))) return fail();

  if (mode != mode_) {
    // A real switch: everything black, the palette back to the mode's own, cursor home.
    mode_ = mode;
    top_attribute_ = mode == kModeFourColour ? kTopFourAttribute : kTopSixteenAttribute;
    pixel_colour_limit_ = graphics_mode() ? kMaxColourArgument + 1 : 0;
    width_ = kGraphicsColumns;
    reset_palette();
    blank_screen();
  }
  // Re-entering the shown mode keeps pixels, palette, cursor and viewport; only the
  // text colour returns to the mode's default in both cases.
  if (graphics_mode()) width_ = kGraphicsColumns;
  colour_ = default_text_colour(mode_);
}

void Screen::set_text_width(int16 columns) {
  events_.poll_events();
  // The 320-pixel raster holds 40 columns; only the text screen can show 80.
  const bool valid =
      columns == kGraphicsColumns || (columns == kWideTextWidth && mode_ == kModeText);
  if (!valid) return fail();
  if (columns == width_) return;
  width_ = columns;
  blank_screen();
}

void Screen::set_key_labels(bool on) {
  events_.poll_events();
  if (on == key_labels_) return;
  key_labels_ = on;
  if (on) {
    draw_key_labels();
  } else {
    clear_rows(kRows, kRows);
  }
}

// The label line: the numbers of the ten function keys spread over row 25. The
// game never shows it; it only has to leave row 25 blank while the flag is off.
void Screen::draw_key_labels() {
  if (!key_labels_) return;
  clear_rows(kRows, kRows);
  constexpr int kKeys = 10;
  const auto attribute = static_cast<std::uint8_t>(default_text_colour(mode_));
  for (int key = 1; key <= kKeys; ++key) {
    const int column = 1 + (key - 1) * (width_ / kKeys);
    const std::string number = std::to_string(key);
    for (std::size_t i = 0; i < number.size(); ++i) {
      paint_cell(kRows, column + static_cast<int>(i), static_cast<std::uint8_t>(number[i]),
                 attribute);
    }
  }
}

void Screen::reset_view() {
  events_.poll_events();
  // The viewport is the whole screen in every graphics mode and nothing narrows it,
  // so resetting it only has to check that there are pixels to view.
  if (!graphics_mode()) return fail();
}

void Screen::clear() {
  events_.poll_events();
  blank_screen();
}

void Screen::locate(int16 row, int16 column) {
  events_.poll_events();
  const int last_row = key_labels_ ? kWindowLastRow : kRows;
  if (row < 1 || row > last_row || column < 1 || column > width_) return fail();
  row_ = row;
  column_ = column;
}

void Screen::set_colour(int16 colour) {
  events_.poll_events();
  if (mode_ == kModeFourColour) {
    // Mode 1 draws text in attribute 3 always; the value picks the background,
    // the display colour of attribute 0.
    if (colour < 0 || colour > kMaxBackgroundArgument) return fail();
    palette_[0] = static_cast<std::uint8_t>(colour % kColourCount);
    return;
  }
  if (colour < 0 || colour >= kColourCount) return fail();
  colour_ = colour;
}

namespace {

// Where each text row begins in the raster, for each of the 24 turns of the ring: a
// scroll copies one line of this table instead of working the starts out again.
using RowStarts = std::array<std::uint32_t, Screen::kRows>;
constexpr std::array<RowStarts, Screen::kWindowLastRow> make_ring_row_starts() {
  constexpr std::uint32_t kTextRowBytes = std::uint32_t{kScreenWidth} * Screen::kCellSize;
  std::array<RowStarts, Screen::kWindowLastRow> starts{};
  for (int top = 0; top < Screen::kWindowLastRow; ++top) {
    for (int row = 0; row < Screen::kWindowLastRow; ++row) {
      const int stored_row = (row + top) % Screen::kWindowLastRow;
      starts[static_cast<std::size_t>(top)][static_cast<std::size_t>(row)] =
          static_cast<std::uint32_t>(stored_row) * kTextRowBytes;
    }
    // Row 25 never moves.
    starts[static_cast<std::size_t>(top)][Screen::kWindowLastRow] =
        Screen::kWindowLastRow * kTextRowBytes;
  }
  return starts;
}
constexpr auto kRingRowStarts = make_ring_row_starts();  // see make_ring_row_starts

}  // namespace

void Screen::set_window_top(int top) {
  window_top_ = top;
  text_row_start_ = kRingRowStarts[static_cast<std::size_t>(top)];
}

void Screen::copy_shown_pixels(Raster& out) const {
  constexpr std::ptrdiff_t kTextRowBytes = std::ptrdiff_t{kScreenWidth} * kCellSize;
  const auto top = raster_.begin() + window_top_ * kTextRowBytes;
  const auto status_row = raster_.begin() + kWindowLastRow * kTextRowBytes;
  auto to = std::copy(top, status_row, out.begin());
  to = std::copy(raster_.begin(), top, to);
  std::copy(status_row, raster_.end(), to);
}

const Screen::Raster& Screen::raster() const {
  copy_shown_pixels(shown_);
  return shown_;
}

void Screen::snapshot(Picture& picture) const {
  copy_shown_pixels(picture.pixels);
  picture.palette = palette_;
  picture.mode = static_cast<DisplayMode>(mode_);
}

}  // namespace lh
