// The software path's drawing: where each window pixel takes its colour from, for each
// scaling, checked against the raster it came from.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "backends/window/picture_scaler.h"

namespace lh {
namespace {

constexpr std::uint32_t kPadding = 0x12345678;  // never a colour the scaler writes

// A window's pixels with some padding after each row, as a surface may have.
struct Window {
  explicit Window(PixelSize window_size)
      : size(window_size),
        pitch(window_size.width + 3),
        pixels(static_cast<std::size_t>(pitch * window_size.height), kPadding) {}
  WindowPixels view() { return {pixels.data(), pitch, size}; }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * pitch + x)]; }
  PixelSize size;
  int pitch;
  std::vector<std::uint32_t> pixels;
};

// Every raster pixel a colour of its own position's: no two neighbours alike.
std::unique_ptr<PictureColours> varied_raster() {
  auto colours = std::make_unique<PictureColours>();
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      (*colours)[static_cast<std::size_t>(y * kScreenWidth + x)] =
          rgbi_colour((x + 3 * y) % 15 + 1);
    }
  }
  return colours;
}

std::uint32_t raster_at(const PictureColours& colours, int x, int y) {
  return colours[static_cast<std::size_t>(y * kScreenWidth + x)];
}

void expect_black_outside(const Window& window, const PixelRect& area) {
  for (int y = 0; y < window.size.height; ++y) {
    for (int x = 0; x < window.size.width; ++x) {
      const bool inside = x >= area.x && x < area.x + area.width && y >= area.y &&
                          y < area.y + area.height;
      if (!inside) {
        ASSERT_EQ(window.at(x, y), 0xFF000000u) << "bar pixel " << x << "," << y;
      }
    }
    ASSERT_EQ(window.pixels[static_cast<std::size_t>(y * window.pitch + window.size.width)], kPadding);
  }
}

TEST(PictureScaler, AOneColourPictureIsThatColourEverywhereInItsAreaAndBlackAround) {
  auto colours = std::make_unique<PictureColours>();
  colours->fill(rgbi_colour(11));
  struct Case {
    Scaling scaling;
    PixelSize output;
  };
  const Case cases[] = {
      {Scaling::sharp, {1024, 768}},  {Scaling::sharp, {1000, 500}},
      {Scaling::smooth, {733, 900}},  {Scaling::pixel_perfect, {800, 600}},
      {Scaling::crt, {400, 300}},     {Scaling::sharp, {320, 240}},
  };
  PictureScaler scaler;  // one scaler through every size, as a resized window has
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.scaling) << " at " << c.output.width
                                    << "x" << c.output.height);
    Window window(c.output);
    scaler.draw(*colours, c.scaling, window.view());
    const PixelRect area = scaled_area(c.scaling, c.output);
    expect_black_outside(window, area);
    for (int y = area.y; y < area.y + area.height; ++y) {
      for (int x = area.x; x < area.x + area.width; ++x) {
        ASSERT_EQ(window.at(x, y), rgbi_colour(11)) << x << "," << y;
      }
    }
  }
}

TEST(PictureScaler, PixelPerfectShowsEachRasterPixelAsAWholeBlock) {
  const auto colours = varied_raster();
  Window window({800, 600});
  PictureScaler scaler;
  scaler.draw(*colours, Scaling::pixel_perfect, window.view());
  const PixelRect area{80, 100, 640, 400};  // 2 x 2
  expect_black_outside(window, area);
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      ASSERT_EQ(window.at(area.x + x, area.y + y), raster_at(*colours, x / 2, y / 2)) << x << "," << y;
    }
  }
}

TEST(PictureScaler, PixelPerfectInAWindowSmallerThanTheRasterShowsItsMiddle) {
  const auto colours = varied_raster();
  Window window({300, 180});
  PictureScaler scaler;
  scaler.draw(*colours, Scaling::pixel_perfect, window.view());
  EXPECT_EQ(window.at(0, 0), raster_at(*colours, 10, 10));
  EXPECT_EQ(window.at(299, 179), raster_at(*colours, 309, 189));
}

TEST(PictureScaler, SharpIsHardEdgedWithBlendsOnlyBetweenNeighbours) {
  // 1280 x 960: four times across, exactly, and 4 x 200 rows smoothly to 960.
  const auto colours = varied_raster();
  Window window({1280, 960});
  PictureScaler scaler;
  scaler.draw(*colours, Scaling::sharp, window.view());
  int blended_rows = 0;
  for (int y = 0; y < 960; ++y) {
    const int near = y * kScreenHeight / 960;  // the raster row this window row lies in
    const std::uint32_t left = window.at(0, y);
    if (left == raster_at(*colours, 0, near)) {
      for (int x = 0; x < 1280; ++x) {
        ASSERT_EQ(window.at(x, y), raster_at(*colours, x / 4, near)) << x << "," << y;
      }
      continue;
    }
    // Between the row it lies in and the next or the one before: each channel between.
    ++blended_rows;
    const int other = near + (y * kScreenHeight % 960 < 480 ? -1 : 1);
    ASSERT_GE(other, 0);
    ASSERT_LT(other, kScreenHeight);
    for (const int shift : {0, 8, 16}) {
      const auto channel = [&](std::uint32_t c) { return (c >> shift) & 0xFFu; };
      const auto a = channel(raster_at(*colours, 0, near));
      const auto b = channel(raster_at(*colours, 0, other));
      EXPECT_GE(channel(left), std::min(a, b)) << y;
      EXPECT_LE(channel(left), std::max(a, b)) << y;
    }
  }
  // At 1.2 times a window row is blended only where it straddles two raster rows'
  // blocks: about one in four of them, never most.
  EXPECT_GT(blended_rows, 0);
  EXPECT_LT(blended_rows, 960 / 3);
}

TEST(PictureScaler, CrtDrawsEachRasterRowWithADarkGapBeneath) {
  const auto colours = varied_raster();
  // Three window rows to a raster row, and 2.4.
  for (const PixelSize output : {PixelSize{800, 600}, PixelSize{640, 480}}) {
    SCOPED_TRACE(output.height);
    Window window(output);
    PictureScaler scaler;
    scaler.draw(*colours, Scaling::crt, window.view());
    Window sharp(output);
    PictureScaler{}.draw(*colours, Scaling::sharp, sharp.view());
    const PixelRect area = scaled_area(Scaling::crt, output);
    int gaps = 0;
    // Raster row r's window rows begin at r x height / 200, rounded down.
    std::vector<int> raster_row_of(static_cast<std::size_t>(area.height));
    for (int r = 0; r < kScreenHeight; ++r) {
      for (int i = r * area.height / kScreenHeight; i < (r + 1) * area.height / kScreenHeight; ++i) {
        raster_row_of[static_cast<std::size_t>(i)] = r;
      }
    }
    for (int y = area.y; y < area.y + area.height; ++y) {
      const auto i = static_cast<std::size_t>(y - area.y);
      const int row = raster_row_of[i];
      const bool last_of_its_row = i + 1 == raster_row_of.size() || raster_row_of[i + 1] != row;
      for (int x = area.x; x < area.x + area.width; x += 7) {
        // Across, the sharp look of the raster row it belongs to, never blended down.
        const std::uint32_t lit = sharp.at(x, area.y + (row * area.height + area.height / 2) /
                                                           kScreenHeight);
        ASSERT_EQ(window.at(x, y), last_of_its_row ? crt_gap_colour(lit) : lit) << x << "," << y;
      }
      gaps += last_of_its_row ? 1 : 0;
    }
    EXPECT_EQ(gaps, kScreenHeight);
    EXPECT_EQ(crt_gap_colour(rgbi_colour(15)), 0xFF3F3F3Fu);
  }
}

TEST(PictureScaler, CrtBelowTwoWindowRowsToARasterRowIsSharp) {
  const auto colours = varied_raster();
  for (const PixelSize output : {PixelSize{520, 390}, PixelSize{320, 240}}) {
    Window crt(output);
    Window sharp(output);
    PictureScaler{}.draw(*colours, Scaling::crt, crt.view());
    PictureScaler{}.draw(*colours, Scaling::sharp, sharp.view());
    EXPECT_EQ(crt.pixels, sharp.pixels) << output.width << "x" << output.height;
  }
}

}  // namespace
}  // namespace lh
