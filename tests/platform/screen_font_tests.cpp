// Properties of the character set the Screen draws and recognises with.
#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <string>
#include <utility>

#include "platform/font.h"

namespace lh {
namespace {

int set_pixels(const Glyph& glyph) {
  int count = 0;
  for (const std::uint8_t row : glyph) count += std::popcount(row);
  return count;
}

TEST(ScreenFont, OnlyCodesZeroThirtyTwoAndTwoFiftyFiveAreBlankAndAllOthersDiffer) {
  std::map<Glyph, int> first_code;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const Glyph& glyph = kFont[static_cast<std::size_t>(code)];
    const bool blank = set_pixels(glyph) == 0;
    EXPECT_EQ(blank, code == 0 || code == 32 || code == 255);
    if (blank) continue;
    const auto [it, inserted] = first_code.emplace(glyph, code);
    EXPECT_TRUE(inserted) << "same glyph as code " << it->second;
  }
}

TEST(ScreenFont, BlocksFillExactCellHalves) {
  struct Case {
    int code;
    Glyph rows;
  };
  const Case cases[] = {
      {219, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},  // full block
      {220, {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},  // lower half
      {221, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}},  // left half
      {222, {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F}},  // right half
      {223, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}},  // upper half
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(kFont[static_cast<std::size_t>(c.code)], c.rows);
  }
}

TEST(ScreenFont, ShadesAreEvenDotPatternsOfRisingDensity) {
  const int light = set_pixels(kFont[176]);
  const int medium = set_pixels(kFont[177]);
  const int dark = set_pixels(kFont[178]);
  EXPECT_EQ(light, 16);
  EXPECT_EQ(medium, 32);
  EXPECT_EQ(dark, 48);
  // Even patterns: every row carries the same number of dots.
  for (const int code : {176, 177, 178}) {
    SCOPED_TRACE(code);
    const Glyph& shade = kFont[static_cast<std::size_t>(code)];
    for (const std::uint8_t row : shade) EXPECT_EQ(std::popcount(row), std::popcount(shade[0]));
  }
}

// Lines of box-drawing glyphs continue into the neighbouring cell: a glyph's arm
// leaves the cell at exactly the same pixels as the opposite arm of the same kind
// enters every other glyph, and a glyph without an arm on a side leaves that edge
// empty.
TEST(ScreenFont, BoxDrawingLinesJoinAcrossNeighbouringCells) {
  enum Line { kNone, kSingle, kDouble };
  struct Arms {
    Line up, down, left, right;
  };
  // Codes 179..218 of the character set, by their lines.
  const Arms box[] = {
      {kSingle, kSingle, kNone, kNone},     {kSingle, kSingle, kSingle, kNone},
      {kSingle, kSingle, kDouble, kNone},   {kDouble, kDouble, kSingle, kNone},
      {kNone, kDouble, kSingle, kNone},     {kNone, kSingle, kDouble, kNone},
      {kDouble, kDouble, kDouble, kNone},   {kDouble, kDouble, kNone, kNone},
      {kNone, kDouble, kDouble, kNone},     {kDouble, kNone, kDouble, kNone},
      {kDouble, kNone, kSingle, kNone},     {kSingle, kNone, kDouble, kNone},
      {kNone, kSingle, kSingle, kNone},     {kSingle, kNone, kNone, kSingle},
      {kSingle, kNone, kSingle, kSingle},   {kNone, kSingle, kSingle, kSingle},
      {kSingle, kSingle, kNone, kSingle},   {kNone, kNone, kSingle, kSingle},
      {kSingle, kSingle, kSingle, kSingle}, {kSingle, kSingle, kNone, kDouble},
      {kDouble, kDouble, kNone, kSingle},   {kDouble, kNone, kNone, kDouble},
      {kNone, kDouble, kNone, kDouble},     {kDouble, kNone, kDouble, kDouble},
      {kNone, kDouble, kDouble, kDouble},   {kDouble, kDouble, kNone, kDouble},
      {kNone, kNone, kDouble, kDouble},     {kDouble, kDouble, kDouble, kDouble},
      {kSingle, kNone, kDouble, kDouble},   {kDouble, kNone, kSingle, kSingle},
      {kNone, kSingle, kDouble, kDouble},   {kNone, kDouble, kSingle, kSingle},
      {kDouble, kNone, kNone, kSingle},     {kSingle, kNone, kNone, kDouble},
      {kNone, kSingle, kNone, kDouble},     {kNone, kDouble, kNone, kSingle},
      {kDouble, kDouble, kSingle, kSingle}, {kSingle, kSingle, kDouble, kDouble},
      {kSingle, kNone, kSingle, kNone},     {kNone, kSingle, kNone, kSingle},
  };
  const auto top = [](const Glyph& g) { return g[0]; };
  const auto bottom = [](const Glyph& g) { return g[7]; };
  const auto column = [](const Glyph& g, int bit) {
    std::uint8_t edge = 0;
    for (int r = 0; r < 8; ++r)
      edge = static_cast<std::uint8_t>(edge | (((g[static_cast<std::size_t>(r)] >> bit) & 1) << r));
    return edge;
  };
  const auto left = [&](const Glyph& g) { return column(g, 7); };
  const auto right = [&](const Glyph& g) { return column(g, 0); };

  // The edge pattern of each kind of line, taken from the plain lines 179 and 186
  // (vertical) and 196 and 205 (horizontal).
  const std::uint8_t vertical[] = {0, top(kFont[179]), top(kFont[186])};
  const std::uint8_t horizontal[] = {0, left(kFont[196]), left(kFont[205])};
  EXPECT_NE(vertical[1], vertical[2]);
  EXPECT_NE(horizontal[1], horizontal[2]);
  // Single and double lines lie symmetrically about the cell's centre.
  for (const std::uint8_t v : {vertical[1], vertical[2], horizontal[1], horizontal[2]}) {
    std::uint8_t mirrored = 0;
    for (int bit = 0; bit < 8; ++bit)
      mirrored = static_cast<std::uint8_t>(mirrored | (((v >> bit) & 1) << (7 - bit)));
    EXPECT_EQ(v, mirrored);
  }
  for (int i = 0; i < 40; ++i) {
    const int code = 179 + i;
    SCOPED_TRACE(code);
    const Glyph& g = kFont[static_cast<std::size_t>(code)];
    EXPECT_EQ(top(g), vertical[box[i].up]);
    EXPECT_EQ(bottom(g), vertical[box[i].down]);
    EXPECT_EQ(left(g), horizontal[box[i].left]);
    EXPECT_EQ(right(g), horizontal[box[i].right]);
  }
}

TEST(ScreenFont, LettersAndDigitsKeepTheLastRowAndColumnFreeAsSpacing) {
  // Capitals and digits stand on row 6 with row 7 and column 7 clear, so that
  // neighbouring characters never touch.
  for (int code = 0; code < 256; ++code) {
    const bool capital_or_digit = (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
    if (!capital_or_digit) continue;
    SCOPED_TRACE(static_cast<char>(code));
    const Glyph& g = kFont[static_cast<std::size_t>(code)];
    EXPECT_EQ(g[7], 0);
    for (const std::uint8_t row : g) EXPECT_EQ(row & 0x01, 0);
  }
}

TEST(ScreenFont, InverseBulletAndRingAreTheirGlyphsInverted) {
  for (const auto& [plain, inverse] : {std::pair{7, 8}, std::pair{9, 10}}) {
    SCOPED_TRACE(inverse);
    for (std::size_t row = 0; row < 8; ++row) {
      EXPECT_EQ(kFont[static_cast<std::size_t>(inverse)][row],
                static_cast<std::uint8_t>(~kFont[static_cast<std::size_t>(plain)][row]));
    }
  }
}

// An accented small letter is its plain letter's body (rows 2..6, row 7 clear) under
// an accent in rows 0..1 that sits the same way over every letter carrying it.
TEST(ScreenFont, AccentedSmallLettersShareBodiesAndAccents) {
  struct Accented {
    int code;
    char letter;
    const char* accent;
  };
  const Accented letters[] = {
      {129, 'u', "diaeresis"},  {130, 'e', "acute"},      {131, 'a', "circumflex"},
      {132, 'a', "diaeresis"},  {133, 'a', "grave"},      {134, 'a', "ring"},
      {136, 'e', "circumflex"}, {137, 'e', "diaeresis"},  {138, 'e', "grave"},
      {139, 'i', "diaeresis"},  {140, 'i', "circumflex"}, {141, 'i', "grave"},
      {147, 'o', "circumflex"}, {148, 'o', "diaeresis"},  {149, 'o', "grave"},
      {150, 'u', "circumflex"}, {151, 'u', "grave"},      {160, 'a', "acute"},
      {161, 'i', "acute"},      {162, 'o', "acute"},      {163, 'u', "acute"},
  };
  std::map<std::string, std::pair<std::uint8_t, std::uint8_t>> accent_rows;
  for (const Accented& a : letters) {
    SCOPED_TRACE(a.code);
    const Glyph& g = kFont[static_cast<std::size_t>(a.code)];
    const Glyph& plain = kFont[static_cast<std::size_t>(a.letter)];
    for (std::size_t row = 2; row < 7; ++row) EXPECT_EQ(g[row], plain[row]) << "row " << row;
    EXPECT_EQ(g[7], 0);
    EXPECT_NE(g[0] | g[1], 0) << "an accent is drawn";
    const auto [it, first] = accent_rows.try_emplace(a.accent, g[0], g[1]);
    if (!first) {
      EXPECT_EQ(it->second, std::pair(g[0], g[1])) << a.accent;
    }
  }
  EXPECT_EQ(accent_rows.size(), 5u);
}

}  // namespace
}  // namespace lh
