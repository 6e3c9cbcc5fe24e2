// Pixels, circles and the palette of the Screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "platform/screen_test_fakes.h"

namespace lh {
namespace {

using screen_test::pixel;
using Point = std::pair<int, int>;

// GoogleTest builds a new fixture object for each test, and the tests reach the inherited `screen`
// and `events` directly. Drawing is judged by reading the pixels back, and errors by what has
// collected in `events.failures`.
class ScreenGraphics : public ::testing::Test, public screen_test::ScreenFixture {
 protected:
  // The pixels that are not attribute 0, as (x, y).
  std::set<Point> lit_pixels() const {
    // The set keeps positions without their attributes, so equal sets say nothing about colour,
    // and anything drawn in attribute 0 is missing from it.
    std::set<Point> points;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (pixel(screen, x, y) != 0) points.insert({x, y});
      }
    }
    return points;
  }
};

TEST_F(ScreenGraphics, PixelsInsideAndOutsideTheScreen) {
  screen.set_pixel(0, 0, 9);
  screen.set_pixel(319, 199, 200);  // 16..255 draw as 15
  screen.set_pixel(-1, 5, 9);
  screen.set_pixel(320, 5, 9);
  screen.set_pixel(5, 200, 9);
  EXPECT_EQ(screen.get_pixel(0, 0), 9);
  EXPECT_EQ(screen.get_pixel(319, 199), 15);
  EXPECT_EQ(screen.get_pixel(-1, 0), -1);
  EXPECT_EQ(screen.get_pixel(0, 200), -1);
  EXPECT_EQ(screen.get_pixel(320, 0), -1);
  // Exactly two lit pixels means the three off-screen writes left no mark elsewhere, such as (320,
  // 5) spilling over to (0, 6).
  EXPECT_EQ(lit_pixels().size(), 2u);
  EXPECT_TRUE(events.failures.empty()) << "off-screen pixels are no error";

  // Too large an attribute becomes the mode's highest instead of being masked: 200 & 3 would give
  // 0, while 3 is expected.
  screen.set_mode(1, 0, 0, 0);
  screen.set_pixel(1, 1, 2);
  screen.set_pixel(2, 2, 7);  // mode 1 has attributes 0..3
  screen.set_pixel(3, 3, 200);
  EXPECT_EQ(screen.get_pixel(1, 1), 2);
  EXPECT_EQ(screen.get_pixel(2, 2), 3);
  EXPECT_EQ(screen.get_pixel(3, 3), 3);
}

TEST_F(ScreenGraphics, CircleOfRadiusTwoFollowsTheMidpointSteps) {
  // Worked by hand: (0, 2) with d = -1, then (1, 2) with d = 2, then (2, 1);
  // vertical offsets scaled by s(v) = (213 v + 128) div 256: s(1) = 1, s(2) = 2.
  const std::set<Point> offsets = {{0, 2},  {0, -2},  {2, 0}, {-2, 0}, {1, 2},  {-1, 2},
                                   {1, -2}, {-1, -2}, {2, 1}, {-2, 1}, {2, -1}, {-2, -1}};
  // Here s(1) = 341 div 256 = 1 and s(2) = 554 div 256 = 2, so scaling changes nothing. Four axis
  // points and eight mirrored ones make twelve.
  screen.draw_circle(100, 50, 2.0f, 14);
  std::set<Point> expected;
  for (const auto& [dx, dy] : offsets) expected.insert({100 + dx, 50 + dy});
  EXPECT_EQ(lit_pixels(), expected);
  EXPECT_EQ(pixel(screen, 102, 50), 14);
  EXPECT_EQ(screen.cursor_row(), 1) << "circles do not move the text cursor";
}

TEST_F(ScreenGraphics, CircleRadiusRoundsTiesToEven) {
  struct Case {
    single radius;
    single same_as;
  };
  // 2.5 rules out rounding halves up and 3.5 rules out truncation, as both would give 3. -0.4
  // rounds to zero and so counts as a valid radius.
  for (const Case c : {Case{2.5f, 2.0f}, Case{3.5f, 4.0f}, Case{0.4f, 0.0f}, Case{-0.4f, 0.0f}}) {
    SCOPED_TRACE(c.radius);
    screen.clear();
    screen.draw_circle(60, 60, c.same_as, 5);
    const auto expected = lit_pixels();
    // Without this second clear the reference circle would still be lit and could hide missing
    // pixels.
    screen.clear();
    screen.draw_circle(60, 60, c.radius, 5);
    EXPECT_EQ(lit_pixels(), expected);
  }
  screen.clear();
  screen.draw_circle(60, 60, 0.0f, 5);
  EXPECT_EQ(lit_pixels(), (std::set<Point>{{60, 60}})) << "radius 0 is one pixel";
  EXPECT_TRUE(events.failures.empty());
}

TEST_F(ScreenGraphics, CircleExtentsAreScaledVerticallyAndSymmetric) {
  struct Case {
    single radius;
    int half_height;  // s(R)
  };
  // For radius 10, s(10) = (2130 + 128) div 256 = 8. The width keeps the full radius.
  for (const Case c : {Case{5.0f, 4}, Case{10.0f, 8}, Case{40.0f, 33}}) {
    SCOPED_TRACE(c.radius);
    screen.clear();
    const int r = static_cast<int>(c.radius);
    screen.draw_circle(160, 100, c.radius, 12);
    const auto lit = lit_pixels();
    // The start values lie outside the 320 by 200 screen, so an empty drawing fails the extent
    // checks.
    int min_x = 999, max_x = -1, min_y = 999, max_y = -1;
    for (const auto& [x, y] : lit) {
      min_x = std::min(min_x, x);
      max_x = std::max(max_x, x);
      min_y = std::min(min_y, y);
      max_y = std::max(max_y, y);
      // Mirroring about the centre (160, 100) maps x to 320 - x and y to 200 - y.
      EXPECT_TRUE(lit.count({320 - x, y}) && lit.count({x, 200 - y})) << x << "," << y;
    }
    EXPECT_EQ(min_x, 160 - r);
    EXPECT_EQ(max_x, 160 + r);
    EXPECT_EQ(min_y, 100 - c.half_height);
    EXPECT_EQ(max_y, 100 + c.half_height);
    EXPECT_TRUE(lit.count({160 - r, 100}) && lit.count({160 + r, 100}));
    EXPECT_TRUE(lit.count({160, 100 - c.half_height}) && lit.count({160, 100 + c.half_height}));
  }
}

TEST_F(ScreenGraphics, CirclePartlyOffScreenDrawsOnlyItsVisiblePixels) {
  screen.draw_circle(2, 197, 10.0f, 300);  // colour above 255 would be an error
  EXPECT_EQ(events.failures.size(), 1u);
  // Dropping the expected failure lets the next check see only the valid call.
  events.failures.clear();
  screen.draw_circle(2, 197, 10.0f, 100);
  EXPECT_TRUE(events.failures.empty());
  const auto lit = lit_pixels();
  EXPECT_FALSE(lit.empty());
  EXPECT_EQ(pixel(screen, 12, 197), 15) << "colour 100 draws as 15";
  EXPECT_EQ(pixel(screen, 2, 189), 15) << "top of the circle, s(10) = 8 above the centre";
  // The same circle drawn further in contains these pixels shifted.
  screen.clear();
  // The centre moves by (+100, -100), where the whole circle fits, so it must have strictly more
  // pixels than the clipped one.
  screen.draw_circle(102, 97, 10.0f, 100);
  const auto whole = lit_pixels();
  for (const auto& [x, y] : lit) EXPECT_TRUE(whole.count({x + 100, y - 100}));
  EXPECT_GT(whole.size(), lit.size());
}

TEST_F(ScreenGraphics, PaletteChangesRecolourWithoutTouchingPixels) {
  screen.set_pixel(10, 10, 14);
  const auto raster = screen.raster();
  screen.set_palette(14, 8);
  EXPECT_EQ(screen.palette()[14], 8);
  EXPECT_EQ(screen.raster(), raster);
  screen.set_palette(14, -1);
  EXPECT_EQ(screen.palette()[14], 8) << "-1 leaves the entry alone";
  // Entries 0 and 15 swap colours, which shows that each entry is set independently of the other.
  screen.set_palette(0, 15);
  screen.set_palette(15, 0);
  EXPECT_EQ(screen.palette()[0], 15);
  EXPECT_EQ(screen.palette()[15], 0);
  EXPECT_TRUE(events.failures.empty());
}

}  // namespace
}  // namespace lh
