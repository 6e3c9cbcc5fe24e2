// How a paused game looks in the window: its picture dimmed, with the word PAUSED in
// a box in the middle. Only what the window shows changes; the game's raster (and so
// every screenshot and every picture a test compares) stays the game's own.
#pragma once

#include "backends/window/picture_colours.h"

namespace lh {

// The word's box, in raster pixels: the glyphs of the game's own font, twice their
// size, on black with a border of one glyph width.
constexpr int kPausedGlyphScale = 2;
constexpr int kPausedBoxWidth = (6 + 2) * 8 * kPausedGlyphScale;  // "PAUSED" and a border
constexpr int kPausedBoxHeight = 3 * 8 * kPausedGlyphScale;
constexpr int kPausedBoxX = (kScreenWidth - kPausedBoxWidth) / 2;
constexpr int kPausedBoxY = (kScreenHeight - kPausedBoxHeight) / 2;

// Dims the colours to half their brightness and draws the box with the word in white.
void show_paused_look(PictureColours& colours);

}  // namespace lh
