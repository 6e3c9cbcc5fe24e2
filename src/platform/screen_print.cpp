// Printing on the Screen: one character at the cursor, the line end with its
// scroll of the text window, whole texts with the fit rule, blanks and formatted
// numbers; and reading a cell back.
#include <algorithm>
#include <bit>
#include <charconv>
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

// Whether printing a code obeys it (one of the control codes above) instead of drawing
// its glyph: lets a text be painted a stretch of glyphs at a time.
constexpr std::array<bool, 256> make_control_codes() {
  std::array<bool, 256> control{};
  for (const std::uint8_t code : {kBell, kTab, kLineFeed, kHome, kFormFeed, kCarriageReturn,
                                  kCursorRight, kCursorLeft, kCursorUp, kCursorDown}) {
    control[code] = true;
  }
  return control;
}
constexpr std::array<bool, 256> kControlCodes = make_control_codes();  // see make_control_codes

// Blanks for put_blanks, printed from here a stretch at a time.
constexpr std::string_view kBlanks = "                                                                ";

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
static_assert(Screen::kCellSize == 8, "a glyph row is one 64-bit store");
using GlyphMasks = std::array<std::uint64_t, Screen::kCellSize>;
std::array<GlyphMasks, 256> make_glyph_masks() {
  std::array<GlyphMasks, 256> masks{};
  for (std::size_t code = 0; code < masks.size(); ++code) {
    for (std::size_t y = 0; y < masks[code].size(); ++y) masks[code][y] = kRowMasks[kFont[code][y]];
  }
  return masks;
}
const std::array<GlyphMasks, 256> kGlyphMasks = make_glyph_masks();  // see make_glyph_masks

// "1,234,567": the digits of a whole non-negative number, grouped by threes if asked,
// written before `end`; returns where they begin.
char* write_digits_before(char* end, std::string_view digits, bool commas) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    *--end = digits[i];
    if (commas && i > 0 && (digits.size() - i) % 3 == 0) *--end = ',';
  }
  return end;
}

}  // namespace

void Screen::paint_run(int row, int column, const std::uint8_t* codes, std::size_t count,
                       std::uint8_t attribute) {
  if (!graphics_mode()) {
    TextCell* cell = &cells_[static_cast<std::size_t>((row - 1) * kMaxTextWidth + column - 1)];
    for (std::size_t i = 0; i < count; ++i) cell[i] = {codes[i], attribute};
    return;
  }
  // Each cell is replaced whole: glyph pixels in the attribute, the rest attribute 0.
  // A cell that holds just that already stays as it is.
  const std::size_t row_start = text_row_start_[static_cast<std::size_t>(row - 1)];
  std::uint16_t* painted = &painted_mark(row_start, column);
  const auto attribute_mark = static_cast<std::uint16_t>(kPainted | attribute << 8);
  const std::uint64_t colour_bytes = attribute * 0x0101010101010101ull;
  std::uint8_t* cell =
      raster_.data() + row_start + static_cast<std::size_t>(column - 1) * kCellSize;
  const auto paint = [&](std::size_t i) {
    const std::uint8_t code = codes[i];
    const auto mark = static_cast<std::uint16_t>(attribute_mark | code);
    if (painted[i] == mark) return;
    painted[i] = mark;
    const GlyphMasks& masks = kGlyphMasks[code];
    std::uint8_t* const pixels = cell + i * kCellSize;
    // Spelled out row by row: eight loads, masks and stores, and no loop around them.
    const auto paint_row = [&](std::size_t y) {
      const std::uint64_t row_pixels = masks[y] & colour_bytes;
      std::memcpy(pixels + y * kRasterStride, &row_pixels, sizeof row_pixels);
    };
    paint_row(0), paint_row(1), paint_row(2), paint_row(3);
    paint_row(4), paint_row(5), paint_row(6), paint_row(7);
  };
  // Four cells at a time first: their four marks as they would be, spread from the
  // four codes into 16-bit lanes, against the four as they are. Memory order is the
  // same on both sides, so the lanes match on either byte order.
  constexpr std::uint64_t kLaneOnes = 0x0001000100010001ull;
  const std::uint64_t lane_marks = attribute_mark * kLaneOnes;
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    std::uint32_t four_codes;
    std::memcpy(&four_codes, codes + i, sizeof four_codes);
    std::uint64_t lanes = four_codes;
    lanes = (lanes | lanes << 16) & 0x0000FFFF0000FFFFull;
    lanes = (lanes | lanes << 8) & 0x00FF00FF00FF00FFull;
    std::uint64_t marks;
    std::memcpy(&marks, painted + i, sizeof marks);
    if (marks == (lanes | lane_marks)) continue;  // all four as they should be
    paint(i), paint(i + 1), paint(i + 2), paint(i + 3);
  }
  for (; i < count; ++i) paint(i);
}

void Screen::clear_rows(int first_row, int last_row) {
  if (!graphics_mode()) {
    std::fill(cells_.begin() + (first_row - 1) * kMaxTextWidth,
              cells_.begin() + last_row * kMaxTextWidth, TextCell{});
    return;
  }
  for (int row = first_row; row <= last_row; ++row) {
    const std::size_t row_start = text_row_start_[static_cast<std::size_t>(row - 1)];
    std::memset(raster_.data() + row_start, 0, kCellRowBytes);
    std::fill_n(&painted_mark(row_start, 1), kGraphicsColumns, kClearedCell);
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

void Screen::put_text(std::string_view text) {
  const auto* codes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    if (kControlCodes[codes[i]]) {
      put_char(codes[i++]);
      continue;
    }
    // A stretch of glyphs up to the next control code or the end of the line, each
    // drawn where put_char would draw it.
    if (column_ > width_) perform_line_end();
    const std::size_t line_end = i + static_cast<std::size_t>(width_ - column_ + 1);
    const std::size_t stretch_end = std::min(size, line_end);
    std::size_t end = i + 1;
    // Eight bytes at a time while none of them is below 32, where the control codes
    // are: most texts have none at all.
    for (std::uint64_t eight; end + 8 <= stretch_end; end += 8) {
      std::memcpy(&eight, codes + end, sizeof eight);
      constexpr std::uint64_t kOnes = 0x0101010101010101ull;
      constexpr std::uint64_t kHighs = 0x8080808080808080ull;
      if (((eight - kOnes * 32) & ~eight & kHighs) != 0) break;
    }
    while (end < stretch_end && !kControlCodes[codes[end]]) ++end;
    paint_run(row_, column_, codes + i, end - i, static_cast<std::uint8_t>(colour_));
    column_ += static_cast<int>(end - i);
    i = end;
  }
}

void Screen::put_blanks(std::size_t count) {
  for (; count > kBlanks.size(); count -= kBlanks.size()) put_text(kBlanks);
  put_text(kBlanks.substr(0, count));
}

void Screen::print_text(std::string_view text, bool line_end) {
  events_.poll_events();
  // Fit rule: a text that does not fit in the rest of a started line begins on the
  // next one. Text longer than a whole line still wraps character by character.
  const auto columns_left = static_cast<std::size_t>(width_ - (column_ - 1));
  if (!text.empty() && column_ > 1 && text.size() > columns_left) perform_line_end();
  put_text(text);
  if (line_end) perform_line_end();
}

void Screen::print_spaces(int16 n) {
  events_.poll_events();
  if (n <= 0) return;
  put_blanks(static_cast<std::size_t>(n % width_));
}

namespace {

// A number as a field of the picture shows it: the room for its text, and how many
// blanks pad it to the field's width.
struct FieldText {
  // A single has at most 39 digits: with its commas, sign and mark they fit here.
  char room[64];
  std::string_view text;
  std::size_t padding = 0;
};

void format_field(FieldText& out, std::string_view field, single value) {
  // Halves round away from zero here, unlike the game's ties-to-even conversions.
  const double whole = std::round(static_cast<double>(value));
  const double magnitude = std::fabs(whole);
  const bool commas = field.find(',') != std::string_view::npos;
  // The digits: from a 64-bit integer for every score a field shows, otherwise (past
  // ten million, or not a number at all) as the C library writes them.
  char small[24];
  std::string large;
  std::string_view digits;
  if (magnitude <= kFastWholeNumberLimit) {
    const char* const digits_end =
        std::to_chars(small, small + sizeof small, static_cast<std::int64_t>(magnitude)).ptr;
    digits = {small, static_cast<std::size_t>(digits_end - small)};
  } else {
    large = whole_number_digits(magnitude);
    digits = large;
  }
  char* const end = out.room + sizeof out.room;
  char* begin = write_digits_before(end, digits, commas);
  if (whole < 0) *--begin = '-';
  const auto width = static_cast<std::size_t>(end - begin);
  if (width > field.size()) {
    *--begin = '%';  // too wide: the whole number, marked, unpadded
  } else {
    out.padding = field.size() - width;
  }
  out.text = {begin, static_cast<std::size_t>(end - begin)};
}

}  // namespace

void Screen::print_formatted(std::string_view picture, std::initializer_list<single> values,
                             bool line_end) {
  events_.poll_events();
  constexpr auto npos = std::string_view::npos;
  if (values.size() > 0 && picture.find('#') == npos) return fail();

  // The literals and fields are gathered and printed together, as one text without
  // the fit rule (a picture far longer than the game's goes out in several).
  char gathered[256];
  std::size_t gathered_size = 0;
  const auto print_gathered = [&] {
    put_text({gathered, gathered_size});
    gathered_size = 0;
  };
  const auto gather = [&](std::string_view text) {
    if (gathered_size + text.size() > sizeof gathered) {
      print_gathered();
      if (text.size() > sizeof gathered) return put_text(text);
    }
    std::memcpy(gathered + gathered_size, text.data(), text.size());
    gathered_size += text.size();
  };
  // Literal characters from `from` up to `to`.
  const auto gather_literals = [&](std::size_t from, std::size_t to) {
    const std::size_t until = std::min(to, picture.size());
    if (from < until) gather(picture.substr(from, until - from));
  };
  std::size_t position = 0;  // where the picture continues
  for (const single value : values) {
    std::size_t start = picture.find('#', position);
    if (start == npos) {
      // More values than fields: finish the picture and use it again from the start.
      gather_literals(position, picture.size());
      position = 0;
      start = picture.find('#');
    }
    gather_literals(position, start);
    // A field is a run of '#' and ',' that starts with '#'.
    std::size_t end = start;
    while (end < picture.size() && (picture[end] == '#' || picture[end] == ',')) ++end;
    FieldText field;
    format_field(field, picture.substr(start, end - start), value);
    for (std::size_t left = field.padding; left > 0;) {
      const std::size_t blanks = std::min(left, kBlanks.size());
      gather(kBlanks.substr(0, blanks));
      left -= blanks;
    }
    gather(field.text);
    position = end;
  }
  gather_literals(position, picture.find('#', position));
  print_gathered();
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
  // A cell painted with a glyph and untouched since holds just its pixels: the glyph
  // reads back as the mark says, without looking at them.
  const std::size_t row_start = text_row_start_[static_cast<std::size_t>(row - 1)];
  const std::uint16_t mark =
      painted_[row_start / (kCellSize * kCellSize) + static_cast<std::size_t>(column - 1)];
  if (mark != 0) {
    const bool visible = (mark & ~kPainted) >> 8 != 0;  // attribute 0 draws nothing
    return visible ? recognise_glyph(static_cast<std::uint8_t>(mark)) : kBlank;
  }
  const std::uint8_t* top_left =
      text_row_pixels(row) + static_cast<std::size_t>(column - 1) * kCellSize;
  return recognise_pattern(cell_pattern(top_left, kRasterStride));
}

}  // namespace lh
