#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

#include "platform/glyph_index.h"

namespace lh {
namespace {

constexpr std::size_t kStride = 320;  // the raster's row length
constexpr std::size_t kLeft = 17;     // an unaligned cell, as a real one may be

// Every glyph of the font, drawn in varied attributes into a raster, reads back as its
// own pattern by both ways of reading a cell; so do cells of random pixels, whose
// attributes include every value from 0 to 15.
TEST(CellPattern, BothWaysOfReadingACellAgree) {
  std::array<std::uint8_t, kStride * 8> raster{};
  std::mt19937 draws(20240611);
  for (std::size_t code = 0; code < kFont.size(); ++code) {
    SCOPED_TRACE(code);
    raster.fill(0);
    for (std::size_t r = 0; r < 8; ++r) {
      for (unsigned x = 0; x < 8; ++x) {
        if ((kFont[code][r] & (0x80u >> x)) == 0) continue;
        raster[r * kStride + kLeft + x] = static_cast<std::uint8_t>(1 + draws() % 15);
      }
    }
    const std::uint8_t* cell = raster.data() + kLeft;
    EXPECT_EQ(cell_pattern(cell, kStride), glyph_pattern(kFont[code]));
    EXPECT_EQ(cell_pattern_by_pixel(cell, kStride), glyph_pattern(kFont[code]));
  }
  for (int trial = 0; trial < 200; ++trial) {
    for (auto& pixel : raster) pixel = static_cast<std::uint8_t>(draws() % 16);
    const std::uint8_t* cell = raster.data() + kLeft;
    ASSERT_EQ(cell_pattern(cell, kStride), cell_pattern_by_pixel(cell, kStride)) << trial;
  }
}

}  // namespace
}  // namespace lh
