// Where the 320 x 200 picture goes in a window of any size. The PC's display drew
// the raster at 4:3, each pixel 1.2 times as tall as it is wide, so the picture keeps
// 4:3 in any window, centred, with black bars beside or above and below it. It is
// first enlarged by a whole number with hard pixel edges, then smoothly to the final
// size: crisp at every size and without the uneven pixels of a plain stretch.
#pragma once

namespace lh {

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

// The window's size at start: the largest 4:3 size (a multiple of 4 x 3) that fits
// in four fifths of the desktop's usable area.
PixelSize initial_window_size(PixelSize usable_desktop);

}  // namespace lh
