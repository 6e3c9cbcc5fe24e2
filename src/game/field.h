// The play-field's vocabulary: its rows and columns, the glyphs drawn into it with the
// colour-table entries they are drawn in, and the colour entries of the game's text.
// The field is the screen's text grid itself: rows 1..24 scroll up one row per frame,
// and row 25, below the scrolling window, is the status line.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/numeric.h"
#include "platform/screen.h"

namespace lh {

// Rows and columns of the field.
constexpr int16 kFieldColumns = Screen::kGraphicsColumns;  // 1..40; a hazard past them has left
constexpr int16 kEntryRow = Screen::kWindowLastRow;  // hazards and walls enter on the last row
constexpr int16 kStatusRow = Screen::kRows;          // below the scrolling window
static_assert(kFieldColumns == 40 && kEntryRow == 24 && kStatusRow == 25);

// A glyph of the field: the one-character text printed into a cell, the code cell_char
// reads back from it (the screen is the collision map), and the entry of the colour
// table it is drawn in.
struct FieldGlyph {
  std::string_view text;
  int16 code;
  int colour;  // 0: none of its own, drawn in the colour last set
};

constexpr FieldGlyph kBlankGlyph{" ", 32, 0};              // a free cell
constexpr FieldGlyph kShipGlyph{"V", 86, 3};               // the ship
constexpr FieldGlyph kShipTrailGlyph{"*", 42, 14};         // where the ship has been
constexpr FieldGlyph kMissileGlyph{"!", 33, 4};            // the homing missile
constexpr FieldGlyph kMissileTrailGlyph{".", 46, 14};      // where the missile has been
constexpr FieldGlyph kMineGlyph{"X", 88, 13};              // a mine
constexpr FieldGlyph kFragmentGlyph{"#", 35, 7};           // a drifting fragment
constexpr FieldGlyph kAsteroidGlyph{"\xB2", 178, 8};       // dark shade: a cell of a band
constexpr FieldGlyph kWallGlyph{"\xDB", 219, 6};           // full block: the body of a wall
constexpr FieldGlyph kLeftWallEdgeGlyph{"\xDD", 221, 6};   // left half block: left wall's edge
constexpr FieldGlyph kRightWallEdgeGlyph{"\xDE", 222, 6};  // right half block: right wall's edge

constexpr std::array kFieldGlyphs{kBlankGlyph,        kShipGlyph,         kShipTrailGlyph,
                                  kMissileGlyph,      kMissileTrailGlyph, kMineGlyph,
                                  kFragmentGlyph,     kAsteroidGlyph,     kWallGlyph,
                                  kLeftWallEdgeGlyph, kRightWallEdgeGlyph};
// Each text is exactly its code, so printing it and reading the cell back agree.
static_assert(std::all_of(kFieldGlyphs.begin(), kFieldGlyphs.end(), [](const FieldGlyph& glyph) {
  return glyph.text.size() == 1 && static_cast<unsigned char>(glyph.text[0]) == glyph.code;
}));

// Entries of the colour table the game's text is drawn in. 13 and 14 (mines and trail
// marks) are the attributes the palette cycling remaps, so those flicker.
constexpr int kPaletteSwitchColour = 1;   // no text: not 0 while the palette cycling runs
constexpr int kCheckpointLineColour = 2;  // the title's checkpoint line
constexpr int kCreditsColour = 8;         // the title's two credit lines
constexpr int kStartPromptColour = 11;    // the title's start prompt
constexpr int kTextColour = 15;  // the logo, the best scores, the status line, the closing box

// Every rhythm of the schedule and of the hazards is a distance that n divides without
// remainder; the field scrolls one row per unit of distance.
constexpr bool multiple_of(int16 distance, int16 n) {
  return distance % n == 0;
}

}  // namespace lh
