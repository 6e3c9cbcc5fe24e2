// Pixels, circles and the palette of the Screen.
#include <cmath>

#include "platform/screen.h"

namespace lh {
namespace {

constexpr double kMaxRadius = 32767.0;  // a 16-bit radius after rounding

// Vertical scale of a circle so it looks round on a 4:3 display: v * 213/256 rounded,
// halves up (200 lines over a 3:4 height of 320 columns).
constexpr int aspect_scaled(int v) {
  return (213 * v + 128) / 256;
}
static_assert(aspect_scaled(5) == 4 && aspect_scaled(0) == 0 && aspect_scaled(256) == 213);

}  // namespace

// The midpoint circle: one octant is walked from the top, and each step plots its
// eight mirror images, the vertical offsets scaled by the aspect factor.
void Screen::draw_circle(int16 cx, int16 cy, single radius, int16 colour) {
  events_.poll_events();
  const double rounded = std::nearbyint(static_cast<double>(radius));  // ties to even
  if (!graphics_mode() || colour < 0 || colour > kMaxColourArgument || !(rounded >= 0.0) ||
      rounded > kMaxRadius) {
    return fail();
  }
  const std::uint8_t attribute = pixel_attribute(colour);
  const int r = static_cast<int>(rounded);
  int x = 0;
  int y = r;
  int d = 1 - r;
  for (;;) {
    const int sx = aspect_scaled(x);
    const int sy = aspect_scaled(y);
    plot(cx + x, cy + sy, attribute);
    plot(cx - x, cy + sy, attribute);
    plot(cx + x, cy - sy, attribute);
    plot(cx - x, cy - sy, attribute);
    plot(cx + y, cy + sx, attribute);
    plot(cx - y, cy + sx, attribute);
    plot(cx + y, cy - sx, attribute);
    plot(cx - y, cy - sx, attribute);
    if (x >= y) break;
    if (d < 0) {
      d += 2 * x + 3;
    } else {
      d += 2 * (x - y) + 5;
      --y;
    }
    ++x;
  }
}

void Screen::set_palette(int16 attribute, std::int32_t colour) {
  events_.poll_events();
  constexpr std::int32_t kLeaveAlone = -1;
  const bool valid = attribute >= 0 && attribute < static_cast<int>(palette_.size()) &&
                     colour >= kLeaveAlone && colour <= kTopSixteenAttribute;
  if (!valid) return fail();
  if (colour == kLeaveAlone) return;
  // Every pixel holding the attribute shows the new colour from the next picture on.
  palette_[static_cast<std::size_t>(attribute)] = static_cast<std::uint8_t>(colour);
}

}  // namespace lh
