#include <gtest/gtest.h>

#include <cstdlib>

#include "backends/window/sdl_scaling.h"

namespace lh {
namespace {

TEST(PictureArea, KeepsFourByThreeCentredWithBarsOnTheLongSide) {
  struct Case {
    PixelSize output;
    PixelRect area;
  };
  const Case cases[] = {
      {{816, 612}, {0, 0, 816, 612}},        // exactly 4:3: no bars
      {{1920, 1080}, {240, 0, 1440, 1080}},  // wide: bars left and right
      {{1000, 500}, {166, 0, 667, 500}},
      {{500, 700}, {0, 162, 500, 375}},      // tall: bars above and below
      {{3840, 2160}, {480, 0, 2880, 2160}},  // a HiDPI output in device pixels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.output.width << "x" << c.output.height);
    const PixelRect area = picture_area(c.output);
    EXPECT_EQ(area.x, c.area.x);
    EXPECT_EQ(area.y, c.area.y);
    EXPECT_EQ(area.width, c.area.width);
    EXPECT_EQ(area.height, c.area.height);
  }
}

TEST(PictureArea, FitsEveryOutputAndIsFourByThreeToAPixel) {
  for (int width = 1; width <= 1200; width += 7) {
    for (int height = 1; height <= 900; height += 11) {
      const PixelRect area = picture_area({width, height});
      ASSERT_GE(area.x, 0);
      ASSERT_GE(area.y, 0);
      ASSERT_LE(area.x + area.width, width);
      ASSERT_LE(area.y + area.height, height);
      // One side fills the output; the other is 4:3 of it, to the nearest pixel.
      ASSERT_TRUE(area.width == width || area.height == height) << width << "x" << height;
      ASSERT_LE(std::abs(area.width * 3 - area.height * 4), 4) << width << "x" << height;
      // Centred: the bars on either side differ by at most one pixel.
      ASSERT_LE(std::abs((width - area.width - area.x) - area.x), 1);
      ASSERT_LE(std::abs((height - area.height - area.y) - area.y), 1);
    }
  }
}

TEST(PictureArea, IsEmptyForAnEmptyOutput) {
  const PixelRect area = picture_area({0, 0});
  EXPECT_EQ(area.width, 0);
  EXPECT_EQ(area.height, 0);
}

TEST(PixelPerfectArea, WholeFactorsNearestFourByThreeCentred) {
  struct Case {
    const char* why;
    PixelSize output;
    PixelRect area;
  };
  const Case cases[] = {
      {"exactly 4:3 at 5 across, 6 down", {1600, 1200}, {0, 0, 1600, 1200}},
      {"exact 4:3 beats a larger picture", {2000, 1500}, {200, 150, 1600, 1200}},
      {"1280 x 960 takes 3 x 4 (6:5) over 4 x 4 (8:5)", {1280, 960}, {160, 80, 960, 800}},
      {"1920 x 1080 takes 4 x 5 (32:25)", {1920, 1080}, {320, 40, 1280, 1000}},
      {"of equally near pairs the larger: 2 x 2", {640, 480}, {0, 40, 640, 400}},
      {"the raster itself", {320, 240}, {0, 20, 320, 200}},
      {"never below 1 x 1", {300, 150}, {-10, -25, 320, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const PixelRect area = pixel_perfect_area(c.output);
    EXPECT_EQ(area.x, c.area.x);
    EXPECT_EQ(area.y, c.area.y);
    EXPECT_EQ(area.width, c.area.width);
    EXPECT_EQ(area.height, c.area.height);
  }
}

TEST(PrescaleFactor, IsTheLargestWholeEnlargementThatFitsTheArea) {
  struct Case {
    PixelSize area;
    int factor;
  };
  const Case cases[] = {
      {{816, 612}, 2},   // 2.55 across decides; down would allow 3
      {{1280, 960}, 4},  // exactly 4 across
      {{1279, 959}, 3},
      {{2880, 2160}, 9},  // 4K full screen
      {{320, 240}, 1},
      {{200, 150}, 1},  // smaller than the raster: still 1, the smooth step shrinks it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.area.width << "x" << c.area.height);
    EXPECT_EQ(prescale_factor(c.area), c.factor);
  }
}

TEST(InitialWindowSize, IsTheLargestFourByThreeInFourFifthsOfTheDesktop) {
  struct Case {
    PixelSize desktop;
    PixelSize window;
  };
  const Case cases[] = {
      {{1024, 768}, {816, 612}},    // 819 x 614 available
      {{1920, 1050}, {1120, 840}},  // height decides
      {{1080, 1920}, {864, 648}},   // a portrait display: width decides
      {{100, 100}, {320, 240}},     // never below the raster's own size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.desktop.width << "x" << c.desktop.height);
    const PixelSize window = initial_window_size(c.desktop);
    EXPECT_EQ(window.width, c.window.width);
    EXPECT_EQ(window.height, c.window.height);
  }
}

}  // namespace
}  // namespace lh
