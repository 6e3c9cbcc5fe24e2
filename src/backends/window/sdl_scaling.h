// Where the 320 x 200 picture goes in a window of any size. The PC's display drew
// the raster at 4:3, each pixel 1.2 times as tall as it is wide, so the picture keeps
// 4:3 in any window, centred, with black bars beside or above and below it. It is
// first enlarged by a whole number with hard pixel edges, then smoothly to the final
// size: crisp at every size and without the uneven pixels of a plain stretch.
#pragma once

#include <cstdint>

namespace lh {

// How the picture is enlarged to the window.
enum class Scaling : std::uint8_t {
  sharp,          // a whole-number enlargement with hard edges, then smoothly the rest
  smooth,         // smoothly from 320 x 200 to the final size
  pixel_perfect,  // whole numbers across and down, hard edges, black bars around
  crt,            // sharp, with a dark gap beneath each raster row where the window has
                  // room for one (at least 2 window rows to a raster row)
};

struct PixelSize {
  int width = 0;
  int height = 0;
};

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The picture's 4:3 area, centred, in an output of the given size (device pixels).
PixelRect picture_area(PixelSize output);

// The whole-number enlargement of the 320 x 200 raster that the smooth scaling then
// takes to the picture area: the largest that does not exceed the area, at least 1.
int prescale_factor(PixelSize area);

// The picture's area for pixel-perfect scaling: the raster enlarged by whole numbers
// across and down, centred. Where the output allows, the factors are 5 across for 6
// down (or a multiple), which is exactly 4:3; where no pair of factors that fits gives
// exactly 4:3, the pair whose shape comes nearest to it (by ratio), the larger picture
// of two equally near. At least 1 x 1, which may not fit an output below 320 x 200.
PixelRect pixel_perfect_area(PixelSize output);

// The window's size at start: the largest 4:3 size (a multiple of 4 x 3) that fits
// in four fifths of the desktop's usable area.
PixelSize initial_window_size(PixelSize usable_desktop);

}  // namespace lh
