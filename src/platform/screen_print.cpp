// Printing on the Screen: one character at the cursor, the line end with its
// scroll of the text window, whole texts with the fit rule, blanks and formatted
// numbers; and reading a cell back.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/font.h"
#include "platform/glyph_index.h"
#include "platform/screen.h"
#include "platform/whole_number.h"

namespace lh {
namespace {

constexpr std::size_t kRasterStride = kScreenWidth;                       // bytes per pixel row
constexpr std::size_t kCellRowBytes = kRasterStride * Screen::kCellSize;  // one text row
constexpr int kTabStop = 8;  // tabs advance to the column after a multiple of 8
constexpr std::uint8_t kBlank = 32;

// The control codes printing obeys instead of drawing a glyph.
enum ControlCode : std::uint8_t {
  kBell = 7,
  kTab = 9,
  kLineFeed = 10,
  kHome = 11,
  kFormFeed = 12,
  kCarriageReturn = 13,
  kCursorRight = 28,
  kCursorLeft = 29,
  kCursorUp = 30,
  kCursorDown = 31,
};

// For each glyph row byte, the eight pixels it paints as byte masks (0xFF where the
// glyph has a set pixel) in memory order, so a cell row is painted with one store.
constexpr std::array<std::uint64_t, 256> make_row_masks() {
  std::array<std::uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    std::uint64_t mask = 0;
    for (unsigned x = 0; x < 8; ++x) {
      if ((bits & (0x80u >> x)) == 0) continue;
      const unsigned byte = std::endian::native == std::endian::little ? x : 7 - x;
      mask |= std::uint64_t{0xFF} << (8 * byte);
    }
    masks[bits] = mask;
  }
  return masks;
}
constexpr std::array<std::uint64_t, 256> kRowMasks = make_row_masks();  // see make_row_masks

// Every glyph's eight rows as such masks, looked up once per cell instead of once per
// row. The font is a constant, ready before this table is made at start-up.
using GlyphMasks = std::array<std::uint64_t, Screen::kCellSize>;
std::array<GlyphMasks, 256> make_glyph_masks() {
  std::array<GlyphMasks, 256> masks{};
  for (std::size_t code = 0; code < masks.size(); ++code) {
    for (std::size_t y = 0; y < masks[code].size(); ++y) masks[code][y] = kRowMasks[kFont[code][y]];
  }
  return masks;
}
const std::array<GlyphMasks, 256> kGlyphMasks = make_glyph_masks();  // see make_glyph_masks

// "1,234,567": the digits of a whole non-negative number, grouped by threes if asked.
std::string group_digits(double whole, bool commas) {
  const std::string plain = whole_number_digits(whole);
  if (!commas) return plain;
  std::string grouped;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    if (i > 0 && (plain.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(plain[i]);
  }
  return grouped;
}

}  // namespace

void Screen::paint_cell(int row, int column, std::uint8_t code, std::uint8_t attribute) {
  if (!graphics_mode()) {
    cells_[static_cast<std::size_t>((row - 1) * kMaxTextWidth + column - 1)] = {code, attribute};
    return;
  }
  // The whole cell is replaced: glyph pixels in the attribute, the rest attribute 0.
  // A cell that holds just that already stays as it is.
  const std::size_t row_start = text_row_start_[static_cast<std::size_t>(row - 1)];
  const auto mark = static_cast<std::uint16_t>(kPainted | attribute << 8 | code);
  std::uint16_t& painted = painted_mark(row_start, column);
  if (painted == mark) return;
  painted = mark;
  const std::uint64_t colour_bytes = attribute * 0x0101010101010101ull;
  std::uint8_t* pixels =
      raster_.data() + row_start + static_cast<std::size_t>(column - 1) * kCellSize;
  for (const std::uint64_t mask : kGlyphMasks[code]) {
    const std::uint64_t row_pixels = mask & colour_bytes;
    std::memcpy(pixels, &row_pixels, sizeof row_pixels);
    pixels += kRasterStride;
  }
}

void Screen::clear_rows(int first_row, int last_row) {
  if (!graphics_mode()) {
    std::fill(cells_.begin() + (first_row - 1) * kMaxTextWidth,
              cells_.begin() + last_row * kMaxTextWidth, TextCell{});
    return;
  }
  for (int row = first_row; row <= last_row; ++row) {
    const std::size_t row_start = text_row_start_[static_cast<std::size_t>(row - 1)];
    std::fill_n(raster_.begin() + static_cast<std::ptrdiff_t>(row_start), kCellRowBytes,
                std::uint8_t{0});
    std::fill_n(&painted_mark(row_start, 1), kGraphicsColumns, std::uint16_t{0});
  }
}

// Rows 2..24 move up one text row, row 1 is lost, row 24 comes up blank; row 25,
// the status line, stays where it is. Pixels move with the text: the ring of window
// rows turns by one, and the row that held row 1 becomes row 24.
void Screen::scroll_window() {
  if (!graphics_mode()) {
    std::copy(cells_.begin() + kMaxTextWidth, cells_.begin() + kWindowLastRow * kMaxTextWidth,
              cells_.begin());
  } else {
    set_window_top(window_top_ + 1 == kWindowLastRow ? 0 : window_top_ + 1);
  }
  clear_rows(kWindowLastRow, kWindowLastRow);
}

void Screen::perform_line_end() {
  column_ = 1;
  if (row_ >= kWindowLastRow) {
    // From the window's last row or from row 25 below it, the cursor lands on row
    // 24 and the window scrolls.
    row_ = kWindowLastRow;
    scroll_window();
  } else {
    ++row_;
  }
}

void Screen::put_char(std::uint8_t code) {
  switch (code) {
    case kBell:
      return;  // the screen has no voice; nothing is drawn
    case kTab:
      do {
        put_char(kBlank);
      } while ((column_ - 1) % kTabStop != 0);
      return;
    case kLineFeed:
    case kCarriageReturn:
      return perform_line_end();
    case kHome:
      row_ = 1;
      column_ = 1;
      return;
    case kFormFeed:
      clear_rows(1, kWindowLastRow);
      row_ = 1;
      column_ = 1;
      return;
    case kCursorRight:
      // Past the last column the cursor wraps to the start of the next window row.
      if (column_ < width_) {
        ++column_;
      } else if (row_ < kWindowLastRow) {
        ++row_;
        column_ = 1;
      }
      return;
    case kCursorLeft:
      column_ = std::min(column_, width_);
      if (column_ > 1) {
        --column_;
      } else if (row_ > 1) {
        --row_;
        column_ = width_;
      }
      return;
    case kCursorUp:
      if (row_ > 1) --row_;
      return;
    case kCursorDown:
      if (row_ < kWindowLastRow) ++row_;
      return;
    default:
      break;
  }
  // A character after the last column first ends the line.
  if (column_ > width_) perform_line_end();
  paint_cell(row_, column_, code, static_cast<std::uint8_t>(colour_));
  ++column_;
}

void Screen::print_text(std::string_view text, bool line_end) {
  events_.poll_events();
  // Fit rule: a text that does not fit in the rest of a started line begins on the
  // next one. Text longer than a whole line still wraps character by character.
  const auto columns_left = static_cast<std::size_t>(width_ - (column_ - 1));
  if (!text.empty() && column_ > 1 && text.size() > columns_left) perform_line_end();
  for (const char c : text) put_char(static_cast<std::uint8_t>(c));
  if (line_end) perform_line_end();
}

void Screen::print_spaces(int16 n) {
  events_.poll_events();
  if (n <= 0) return;
  for (int i = 0; i < n % width_; ++i) put_char(kBlank);
}

void Screen::put_field(std::string_view field, single value) {
  // Halves round away from zero here, unlike the game's ties-to-even conversions.
  const double whole = std::round(static_cast<double>(value));
  const bool commas = field.find(',') != std::string_view::npos;
  std::string text = group_digits(std::fabs(whole), commas);
  if (whole < 0) text.insert(text.begin(), '-');
  if (text.size() > field.size()) {
    text.insert(text.begin(), '%');  // too wide: the whole number, marked, unpadded
  } else {
    text.insert(text.begin(), field.size() - text.size(), ' ');
  }
  for (const char c : text) put_char(static_cast<std::uint8_t>(c));
}

void Screen::print_formatted(std::string_view picture, std::initializer_list<single> values,
                             bool line_end) {
  events_.poll_events();
  constexpr auto npos = std::string_view::npos;
  if (values.size() > 0 && picture.find('#') == npos) return fail();

  // Literal characters from `from` up to `to`, without the fit rule.
  const auto print_literals = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < std::min(to, picture.size()); ++i) {
      put_char(static_cast<std::uint8_t>(picture[i]));
    }
  };
  std::size_t position = 0;  // where the picture continues
  for (const single value : values) {
    std::size_t start = picture.find('#', position);
    if (start == npos) {
      // More values than fields: finish the picture and use it again from the start.
      print_literals(position, picture.size());
      position = 0;
      start = picture.find('#');
    }
    print_literals(position, start);
    // A field is a run of '#' and ',' that starts with '#'.
    std::size_t end = start;
    while (end < picture.size() && (picture[end] == '#' || picture[end] == ',')) ++end;
    put_field(picture.substr(start, end - start), value);
    position = end;
  }
  print_literals(position, picture.find('#', position));
  if (line_end) perform_line_end();
}

int16 Screen::cell_char(int16 row, int16 column) {
  events_.poll_events();
  if (row < 1 || row > kRows || column < 1 || column > width_) {
    fail();
    return kBlank;
  }
  return static_cast<int16>(recognise_cell(row, column));
}

int Screen::recognise_cell(int row, int column) const {
  if (row < 1 || row > kRows || column < 1) return kBlank;
  if (!graphics_mode()) {
    if (column > width_) return kBlank;
    // The text screen keeps codes; they read back as their glyphs would.
    const TextCell& cell = cells_[static_cast<std::size_t>((row - 1) * kMaxTextWidth + column - 1)];
    return recognise_pattern(glyph_pattern(kFont[cell.code]));
  }
  if (column > kScreenWidth / kCellSize) return kBlank;
  const std::uint8_t* top_left =
      text_row_pixels(row) + static_cast<std::size_t>(column - 1) * kCellSize;
  return recognise_pattern(cell_pattern(top_left, kRasterStride));
}

}  // namespace lh
