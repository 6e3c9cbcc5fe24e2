// Print Screen: the picture on screen saved twice in the player's pictures folder, as
// the raw 320 x 200 raster and at 4:3 as the window shows it with sharp scaling.
#pragma once

#include <ctime>
#include <string>

#include "app/image/png_file.h"
#include "platform/backend.h"
#include "backends/window/sdl_scaling.h"

namespace lh {

// The size of the 4:3 screenshot: four pixels across for each of the raster's, 4.8 down.
constexpr PixelSize kScreenshotSize{1280, 960};

// The picture enlarged as the window's sharp scaling does it: by the largest whole
// number that fits with hard edges, then smoothly (linearly) to `size`.
PngImage sharp_image(const Picture& picture, PixelSize size);

// The two files of one screenshot, by the local time it was taken:
// lunar-hopper-YYYYMMDD-HHMMSS.png at 4:3 and lunar-hopper-YYYYMMDD-HHMMSS-320x200.png
// raw. A second screenshot within the same second adds -2, -3, ... before the suffixes,
// up to -99; a file that is there is never replaced, and each is written whole or not
// at all.
struct ScreenshotFiles {
  std::string picture;  // 1280 x 960
  std::string raw;      // 320 x 200
};

// Writes both files into `folder` (made if missing); the files' paths. Throws
// std::runtime_error naming what failed.
ScreenshotFiles save_screenshot(const Picture& picture, const std::string& folder,
                                const std::tm& local_time);

}  // namespace lh
