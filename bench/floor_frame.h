// The floor of a flight frame: the least any program must do for one frame of this
// game, on raw arrays with none of the game's services around it. Scroll the 24 rows
// of the play-field (a ring of rows turning by one, the new bottom row cleared), print
// the status line's 39 characters and three cells of the field, read one cell back,
// and move 31 stars (each erased, moved, the pixel under it read and the star drawn).
// The simulator benchmark runs it beside the real game and prints the ratio.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/font.h"

namespace lh::bench {

class FloorFrame {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kRows = 25;
  static constexpr int kCell = 8;
  static constexpr std::size_t kStars = 31;

  FloorFrame() {
    for (std::size_t bits = 0; bits < 256; ++bits) {
      std::uint64_t mask = 0;
      for (unsigned x = 0; x < 8; ++x) {
        if ((bits & (0x80u >> x)) != 0) mask |= std::uint64_t{0xFF} << (8 * x);
      }
      row_masks_[bits] = mask;
    }
    for (int code = 0; code < 256; ++code) {
      std::uint64_t pattern = 0;
      for (const std::uint8_t bits : kFont[static_cast<std::size_t>(code)]) pattern = pattern << 8 | bits;
      glyphs_[static_cast<std::size_t>(code)] = {pattern, code};
    }
    std::sort(glyphs_.begin(), glyphs_.end());
    for (std::size_t k = 0; k < kStars; ++k) {
      const int i = static_cast<int>(k);
      star_x_[k] = (i * 37) % kWidth;
      star_y_[k] = (i * 53) % 192;
      star_speed_[k] = i % 5 + 1;
    }
  }

  // One frame; returns the code read back, so that nothing can be left out.
  int frame(int n) {
    for (std::size_t k = kStars; k-- > 0;) {
      pixel(star_x_[k], star_y_[k]) = static_cast<std::uint8_t>(star_under_[k]);
    }
    top_ = top_ + 1 == kRows - 1 ? 0 : top_ + 1;  // the scroll
    std::memset(row_pixels(kRows - 1), 0, kWidth * kCell);
    // The status line: what changes of it, the score's seven digits.
    for (int column = 8; column < 15; ++column) {
      paint(kRows, column, static_cast<std::uint8_t>('0' + (n + column) % 10), 15);
    }
    paint(kRows - 1, 1 + n % 40, '!', 4);
    paint(kRows - 1, 1 + (n * 7) % 40, 'X', 13);
    paint(10, 20, '*', 14);
    const int read = read_back(11, 20);
    paint(11, 20, 'V', 3);
    for (std::size_t k = 0; k < kStars; ++k) {
      star_y_[k] -= star_speed_[k];
      if (star_y_[k] < 0) {
        star_x_[k] = (star_x_[k] + 97) % kWidth;
        star_y_[k] = 199;
      }
      star_under_[k] = pixel(star_x_[k], star_y_[k]);
      if (star_under_[k] == 0) pixel(star_x_[k], star_y_[k]) = 11;
    }
    return read;
  }

 private:
  // Rows 1 to 24 of the field are a ring from top_ on; row 25 stays last.
  std::uint8_t* row_pixels(int row) {
    const int stored = row == kRows ? kRows - 1 : (top_ + row - 1) % (kRows - 1);
    return raster_.data() + stored * kWidth * kCell;
  }
  std::uint8_t& pixel(int x, int y) { return row_pixels(y / kCell + 1)[y % kCell * kWidth + x]; }
  void paint(int row, int column, std::uint8_t code, std::uint8_t colour) {
    std::uint8_t* at = row_pixels(row) + (column - 1) * kCell;
    const std::uint64_t colour_bytes = colour * 0x0101010101010101ull;
    for (int y = 0; y < kCell; ++y) {
      const std::uint64_t bytes = row_masks_[kFont[code][static_cast<std::size_t>(y)]] & colour_bytes;
      std::memcpy(at + y * kWidth, &bytes, sizeof bytes);
    }
  }
  // The cell's lit pixels as eight row bytes, looked up among the glyphs' (sorted).
  int read_back(int row, int column) {
    const std::uint8_t* at = row_pixels(row) + (column - 1) * kCell;
    std::uint64_t pattern = 0;
    for (int y = 0; y < kCell; ++y) {
      unsigned bits = 0;
      for (int x = 0; x < kCell; ++x) bits |= (at[y * kWidth + x] != 0 ? 0x80u : 0u) >> x;
      pattern = pattern << 8 | bits;
    }
    const auto* found = std::lower_bound(glyphs_.begin(), glyphs_.end(), std::pair{pattern, 0});
    return found != glyphs_.end() && found->first == pattern ? found->second : 32;
  }

  std::array<std::uint8_t, kWidth * 200> raster_{};
  std::array<std::uint64_t, 256> row_masks_{};
  std::array<std::pair<std::uint64_t, int>, 256> glyphs_{};  // each glyph's pattern, sorted
  int top_ = 0;
  std::array<int, kStars> star_x_{}, star_y_{}, star_speed_{}, star_under_{};
};

}  // namespace lh::bench
