/*
 * Checks the way from a picture's pixels to window colours in three steps: rgbi_colour turns a
 * colour number into opaque ARGB, picture_to_argb looks each pixel up in the palette according to
 * the display mode, and enlarge_colours repeats each result as a square block in a larger buffer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "backends/window/picture_colours.h"

namespace lh {
namespace {

TEST(RgbiColour, IsTheDisplayColourOpaqueAndTakesTheLowFourBits) {
  EXPECT_EQ(rgbi_colour(0), 0xFF000000u);
  EXPECT_EQ(rgbi_colour(6), 0xFFAA5500u);
  EXPECT_EQ(rgbi_colour(15), 0xFFFFFFFFu);
  // 22 has bit 4 set, and masking with 15 leaves 6.
  EXPECT_EQ(rgbi_colour(16 + 6), rgbi_colour(6));
}

TEST(PictureToArgb, ShowsEachAttributeThroughThePalette) {
  Picture picture;
  picture.mode = DisplayMode::sixteen_colour;
  for (std::size_t a = 0; a < 16; ++a) picture.palette[a] = static_cast<std::uint8_t>(a);
  picture.palette[14] = 8;  // attribute 14 remapped to dark grey
  picture.pixels[0] = 14;
  picture.pixels[kScreenWidth * 199 + 319] = 4;
  auto out = std::make_unique<PictureColours>();

  picture_to_argb(picture, *out);

  EXPECT_EQ((*out)[0], rgbi_colour(8));
  EXPECT_EQ((*out)[1], rgbi_colour(0));
  EXPECT_EQ((*out)[kScreenWidth * 199 + 319], rgbi_colour(4));
}

TEST(PictureToArgb, ShowsTheFourColourModeThroughItsPaletteAndTheTextModeBlack) {
  Picture picture;
  picture.pixels.fill(3);
  picture.palette[3] = 15;
  auto out = std::make_unique<PictureColours>();

  picture.mode = DisplayMode::four_colour;
  picture_to_argb(picture, *out);
  EXPECT_EQ((*out)[1234], rgbi_colour(15));

  // Pixels and palette still lead to colour 15, so black can only come from the mode.
  picture.mode = DisplayMode::text;
  picture_to_argb(picture, *out);
  EXPECT_EQ((*out)[1234], rgbi_colour(0));
}

TEST(EnlargeColours, MakesEachPixelAHardEdgedBlockAndKeepsThePitch) {
  auto colours = std::make_unique<PictureColours>();
  colours->fill(rgbi_colour(0));
  (*colours)[1 * kScreenWidth + 2] = rgbi_colour(9);      // raster pixel (2, 1)
  (*colours)[199 * kScreenWidth + 319] = rgbi_colour(4);  // the last one
  constexpr int kFactor = 3;
  // The pitch counts pixels, not bytes: 320 * 3 + 5 = 965, which leaves five padding pixels after
  // each row.
  constexpr int kPitch = kScreenWidth * kFactor + 5;
  constexpr std::uint32_t kUntouched = 0x12345678;
  std::vector<std::uint32_t> out(kPitch * kScreenHeight * kFactor, kUntouched);

  enlarge_colours(*colours, kFactor, out.data(), kPitch);

  auto at = [&](int x, int y) { return out[static_cast<std::size_t>(y * kPitch + x)]; };
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 12; ++x) {
      // Raster pixel (2, 1) at factor 3 covers x 6 to 8 and y 3 to 5.
      const bool in_block = x >= 6 && x < 9 && y >= 3 && y < 6;
      ASSERT_EQ(at(x, y), rgbi_colour(in_block ? 9 : 0)) << x << "," << y;
    }
  }
  // The last raster pixel (319, 199) starts at (957, 597) and ends at (959, 599); x 956 belongs to
  // its black neighbour.
  EXPECT_EQ(at(959, 599), rgbi_colour(4));
  EXPECT_EQ(at(957, 597), rgbi_colour(4));
  EXPECT_EQ(at(956, 599), rgbi_colour(0));
  EXPECT_EQ(at(960, 0), kUntouched);  // the padding at the end of each row
}

}  // namespace
}  // namespace lh
