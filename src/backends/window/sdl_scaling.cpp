#include "backends/window/sdl_scaling.h"

#include <algorithm>

#include "platform/backend.h"

namespace lh {

namespace {

constexpr int kAspectWidth = 4;              // the PC display's picture is 4 units wide ..
constexpr int kAspectHeight = 3;             // .. and 3 tall
constexpr int kDesktopShareNumerator = 4;    // the window starts at four fifths ..
constexpr int kDesktopShareDenominator = 5;  // .. of the usable desktop

}  // namespace

PixelRect picture_area(PixelSize output) {
  if (output.width <= 0 || output.height <= 0) return {};
  PixelRect area;
  if (output.width * kAspectHeight > output.height * kAspectWidth) {
    // Wider than 4:3: full height, black bars left and right.
    area.height = output.height;
    area.width = (output.height * kAspectWidth + kAspectHeight / 2) / kAspectHeight;
  } else {
    // Taller than 4:3 (or exactly 4:3): full width, black bars above and below.
    area.width = output.width;
    area.height = (output.width * kAspectHeight + kAspectWidth / 2) / kAspectWidth;
  }
  area.width = std::clamp(area.width, 1, output.width);
  area.height = std::clamp(area.height, 1, output.height);
  area.x = (output.width - area.width) / 2;
  area.y = (output.height - area.height) / 2;
  return area;
}

PixelRect pixel_perfect_area(PixelSize output) {
  const int most_across = std::max(1, output.width / kScreenWidth);
  const int most_down = std::max(1, output.height / kScreenHeight);
  // The shape of the picture at factors (a, d) is (320 a) : (200 d); 4:3 is where
  // 3 x 320 a = 4 x 200 d. Nearness is the ratio of the two sides, larger over smaller.
  auto off_by = [](int across, int down) {
    const double wide = 3.0 * kScreenWidth * across;
    const double tall = 4.0 * kScreenHeight * down;
    return wide > tall ? wide / tall : tall / wide;
  };
  int best_across = 1;
  int best_down = 1;
  for (int across = 1; across <= most_across; ++across) {
    for (int down = 1; down <= most_down; ++down) {
      const double nearness = off_by(across, down);
      const double best = off_by(best_across, best_down);
      const bool nearer = nearness < best - 1e-12;
      const bool as_near_and_larger =
          nearness <= best + 1e-12 && across * down > best_across * best_down;
      if (nearer || as_near_and_larger) {
        best_across = across;
        best_down = down;
      }
    }
  }
  PixelRect area;
  area.width = kScreenWidth * best_across;
  area.height = kScreenHeight * best_down;
  area.x = (output.width - area.width) / 2;
  area.y = (output.height - area.height) / 2;
  return area;
}

int prescale_factor(PixelSize area) {
  const int across = area.width / kScreenWidth;
  const int down = area.height / kScreenHeight;
  return std::max(1, std::min(across, down));
}

PixelSize initial_window_size(PixelSize usable) {
  const int width = usable.width * kDesktopShareNumerator / kDesktopShareDenominator;
  const int height = usable.height * kDesktopShareNumerator / kDesktopShareDenominator;
  // At least the raster's own width at 4:3, even on a tiny desktop.
  const int units =
      std::max(kScreenWidth / kAspectWidth, std::min(width / kAspectWidth, height / kAspectHeight));
  return {units * kAspectWidth, units * kAspectHeight};
}

}  // namespace lh
