// Recognising a text cell from its pixels: the cell's 8 x 8 set-pixel pattern is
// looked up in a table built once from the font, so that a read-back costs one
// hash probe instead of a comparison with every glyph.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/font.h"

namespace lh {

// A cell's pixels as 64 bits: bit 8 * r + x is the pixel in row r, column x
// (0 the leftmost). A pixel counts as set when its attribute is not 0.
// top_left points at the cell's first pixel; stride is the raster's row length.
std::uint64_t cell_pattern(const std::uint8_t* top_left, std::size_t stride);
// The same, one pixel at a time: what cell_pattern is where the processor offers no
// SSE2 (a browser's WebAssembly), and the reference it is tested against.
std::uint64_t cell_pattern_by_pixel(const std::uint8_t* top_left, std::size_t stride);

// The same 64 bits for a glyph of the font (whose rows keep the leftmost pixel in
// bit 7, hence the mirroring).
constexpr std::uint64_t glyph_pattern(const Glyph& glyph) {
  std::uint64_t pattern = 0;
  for (std::size_t r = 0; r < glyph.size(); ++r) {
    for (unsigned x = 0; x < 8; ++x) {
      if ((glyph[r] & (0x80u >> x)) != 0) pattern |= std::uint64_t{1} << (8 * r + x);
    }
  }
  return pattern;
}

// The code a cell with this pattern reads back as: the lowest code whose glyph has
// exactly this pattern, and 32 when none has or when that code is 0 (the blank
// glyph). Never 0.
int recognise_pattern(std::uint64_t pattern);
// What a cell showing glyph `code` in an attribute other than 0 reads back as: the
// same as recognise_pattern(glyph_pattern(kFont[code])), from a table.
int recognise_glyph(std::uint8_t code);

}  // namespace lh
