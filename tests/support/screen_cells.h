// Reading and writing the screen's text cells the way the game sees them: a glyph put
// into a cell, the code recognised in it, the attribute it is drawn in.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace lh::test_support {

// Puts a character into a cell, as the field would hold it (leaves the cursor after it).
inline void put(Screen& screen, int row, int column, int code, int colour = 15) {
  screen.locate(static_cast<int16>(row), static_cast<int16>(column));
  screen.set_colour(static_cast<int16>(colour));
  screen.print_text(std::string(1, static_cast<char>(code)), false);
}

inline int pixel(const Screen& screen, int x, int y) {
  return screen.raster()[static_cast<std::size_t>(y * kScreenWidth + x)];
}

// The attribute a cell's glyph is drawn in (0 for a blank cell).
inline int cell_colour(const Screen& screen, int row, int column) {
  const int size = Screen::kCellSize;
  int colour = 0;
  for (int y = size * (row - 1); y < size * row; ++y) {
    for (int x = size * (column - 1); x < size * column; ++x) {
      if (pixel(screen, x, y) != 0) colour = pixel(screen, x, y);
    }
  }
  return colour;
}

// The characters recognised in columns first..last of a row.
inline std::string row_text(const Screen& screen, int row, int first = 1,
                            int last = Screen::kGraphicsColumns) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    text.push_back(static_cast<char>(screen.recognise_cell(row, column)));
  }
  return text;
}

// The codes recognised in every column of a row.
inline std::vector<int> row_codes(const Screen& screen, int row) {
  std::vector<int> codes;
  for (int column = 1; column <= Screen::kGraphicsColumns; ++column) {
    codes.push_back(screen.recognise_cell(row, column));
  }
  return codes;
}

}  // namespace lh::test_support
