// The 8 x 8 glyphs of the code page 437 character set, compiled at build time from
// data/cp437_8x8.txt. Row 0 is the top row; bit 7 of a row is its leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace lh {

using Glyph = std::array<std::uint8_t, 8>;
extern const std::array<Glyph, 256> kFont;

}  // namespace lh
