// Draws a picture into a window's own pixels in one pass, every window pixel written
// once: the picture's area at 4:3 (or by whole numbers, for pixel-perfect), black bars
// around it, each scaling's look computed straight from the raster's 320 x 200 colours.
// This is the whole of the software path's drawing: no enlarged copy is made and then
// scaled a second time.
//
// Along each axis every window pixel takes its colour from one raster pixel or blends
// two neighbours, as a linear filter would over the raster enlarged by the sharp
// scaling's whole number (by 1 for smooth, nearest for pixel-perfect), in 128ths.
// Those taps depend only on the window's size and the scaling, so they are worked out
// once per size; drawing a picture is then lookups, blends written as loops over bytes
// (which the compiler makes 16 bytes at a time), and a copy of the row above wherever
// two window rows show the same.
#pragma once

#include <cstdint>
#include <vector>

#include "backends/window/picture_colours.h"
#include "backends/window/sdl_scaling.h"

namespace lh {

// A window's pixels: 32 bits each with 8 to a channel, in the same order as the
// PictureColours (0xAARRGGBB or 0xXXRRGGBB), `pitch_pixels` apart from row to row.
struct WindowPixels {
  std::uint32_t* pixels = nullptr;
  int pitch_pixels = 0;
  PixelSize size;
};

// Where a picture of the scaling goes in an output of the given size.
PixelRect scaled_area(Scaling scaling, PixelSize output);

// The CRT look's dark gap: the raster row's colour at a quarter of its brightness.
std::uint32_t crt_gap_colour(std::uint32_t colour);

class PictureScaler {
 public:
  void draw(const PictureColours& colours, Scaling scaling, const WindowPixels& out);

 private:
  // Where one window pixel along an axis takes its colour: raster pixel `first`, or
  // `weight`/128 of the way from it to `second`; `gap` marks the CRT look's dark rows.
  struct Tap {
    int first = 0;
    int second = 0;
    int weight = 0;
    bool gap = false;
    bool operator==(const Tap&) const = default;
  };
  // One raster row scaled across into the visible columns, kept while rows use it.
  struct ScaledRow {
    int source = -1;
    std::vector<std::uint32_t> pixels;
  };

  void lay_out(Scaling scaling, PixelSize output);
  const std::vector<std::uint32_t>& scaled_row(const PictureColours& colours, int source);

  Scaling scaling_ = Scaling::sharp;  // what the taps were worked out for ..
  PixelSize output_;                  // .. and at which size
  PixelRect area_;                    // the picture's area there
  int first_column_ = 0;              // the window columns the picture covers ..
  int end_column_ = 0;                // .. (the area clipped to the window)
  int first_row_ = 0;                 // the window rows it covers ..
  int end_row_ = 0;
  std::vector<int> column_first_;     // each visible column's raster column ..
  std::vector<int> column_second_;    // .. the one it blends with ..
  std::vector<std::uint8_t> column_keep_;    // .. and for each byte of its pixel, how
  std::vector<std::uint8_t> column_weight_;  // much of each (128ths, summing to 128)
  bool columns_blend_ = false;        // any column blends two
  std::vector<std::uint32_t> second_row_;  // a row's second raster columns, to blend in
  std::vector<Tap> row_taps_;         // each visible row's raster rows
  ScaledRow rows_[2];                 // the two raster rows scaled last in this picture
  int next_slot_ = 0;                 // the one replaced next
};

}  // namespace lh
