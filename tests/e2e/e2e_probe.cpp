// The end-to-end tests' measuring tool: reads what the real game put on the screen
// and into the sound file and compares it with what the game must show and play.
//
//   e2e_probe cells SHOT.png X Y W H REFERENCE.png ROWS COLUMNS [shape]
//       The game window at X,Y (W x H) in the screenshot against the simulator's
//       picture, cell by cell over ROWS and COLUMNS (ranges like 1-25). Also checks
//       that the picture sits in the centred 4:3 area with black bars around it.
//   e2e_probe row SHOT.png X Y W H ROW REFERENCE.png...
//       The screenshot's text row ROW matches that row of at least one reference
//       (references where the row shows nothing are left out).
//   e2e_probe text SHOT.png X Y W H ROW
//   e2e_probe text PICTURE.png ROW
//       Prints the characters the screenshot's text row ROW shows, each cell read as the
//       code page 437 glyph its lit pixels match (stars aside), '?' where none does; or
//       those of a picture of the raster itself, such as the simulator's.
//   e2e_probe crt SHOT.png X Y W H REFERENCE.png
//       The game window at X,Y (W x H) shows the simulator's picture in the CRT look:
//       in the centred 4:3 area raster row r covers the window rows from r x height /
//       200 (rounded down) to the next one's, the last third of them (at least one)
//       its dark gap; each of the others shows the row as it is, each gap row the same
//       colours at a quarter of their brightness. Needs whole window columns to a raster
//       column (the area 320 x N wide) and at least two window rows to a raster row.
//   e2e_probe close WINDOW
//       Asks the window to close as a window manager's close button does
//       (WM_DELETE_WINDOW), on the X display named by DISPLAY.
//   e2e_probe tone SOUND.raw RATE HZ SECONDS
//       The first tone of a raw signed 16-bit mono recording has the frequency HZ
//       (within 1 Hz) and lasts SECONDS (within 2 ms).
//
// Exit status 0 when the check holds, 1 when it does not, 2 for unusable input.
#include <X11/Xlib.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/rgbi_palette.h"

namespace {

constexpr int kRasterWidth = 320;  // the game's raster
constexpr int kRasterHeight = 200;
constexpr int kCellPixels = 8;  // a text cell is 8 x 8 pixels
constexpr int kRows = 25;
constexpr int kColumns = 40;
constexpr int kStarPixelsPerCell = 3;  // single-pixel stars drift through any cell
constexpr int kStarColour = 11;        // and are drawn in light cyan, on black only
constexpr int kExitFails = 1;
constexpr int kExitBadInput = 2;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  // The display colour of the RGBI set nearest to the pixel's.
  int colour_at(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x)) *
                           3;
    int best = 0;
    int best_distance = 1 << 30;
    for (int c = 0; c < 16; ++c) {
      int distance = 0;
      for (std::size_t k = 0; k < 3; ++k) {
        const auto channel = lh::kRgbiColours[static_cast<std::size_t>(c)] >> (16 - 8 * k) & 0xFF;
        const int d = rgb[at + k] - static_cast<int>(channel);
        distance += d * d;
      }
      if (distance < best_distance) {
        best = c;
        best_distance = distance;
      }
    }
    return best;
  }
};

// Any PNG, as 8-bit RGB.
std::optional<Image> read_png(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return std::nullopt;
  png.format = PNG_FORMAT_RGB;
  Image image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) == 0) {
    png_image_free(&png);
    return std::nullopt;
  }
  return image;
}

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// A view of the raster inside an image: the largest centred 4:3 area of a region.
struct RasterView {
  const Image* image = nullptr;
  Rect area;

  // The colour at the centre of raster pixel (px, py).
  int colour(int px, int py) const {
    const int x = area.x + static_cast<int>((px + 0.5) * area.width / kRasterWidth);
    const int y = area.y + static_cast<int>((py + 0.5) * area.height / kRasterHeight);
    return image->colour_at(x, y);
  }
};

Rect four_by_three_in(Rect region) {
  Rect area = region;
  if (region.width * 3 > region.height * 4) {
    area.width = static_cast<int>(std::lround(region.height * 4.0 / 3.0));
  } else {
    area.height = static_cast<int>(std::lround(region.width * 3.0 / 4.0));
  }
  area.x = region.x + (region.width - area.width) / 2;
  area.y = region.y + (region.height - area.height) / 2;
  return area;
}

struct Range {
  int first = 0;
  int last = 0;
};

std::optional<Range> parse_range(const std::string& text) {
  Range range;
  char dash = 0;
  std::istringstream in(text);
  if (!(in >> range.first)) return std::nullopt;
  if (in >> dash) {
    if (dash != '-' || !(in >> range.last)) return std::nullopt;
  } else {
    range.last = range.first;
  }
  if (range.first > range.last) return std::nullopt;
  return range;
}

// How far one cell of the screenshot differs from the reference: pixels that differ
// in a way a star explains (light cyan against black) and all others. With `shape`
// only lit against unlit counts, for cells whose colours the palette cycling changes.
struct CellDifference {
  int star_like = 0;
  int other = 0;
  bool matches() const { return other == 0 && star_like <= kStarPixelsPerCell; }
};

CellDifference compare_cell(const RasterView& shot, const RasterView& reference, int row,
                            int column, bool shape) {
  CellDifference difference;
  for (int dy = 0; dy < kCellPixels; ++dy) {
    for (int dx = 0; dx < kCellPixels; ++dx) {
      const int px = (column - 1) * kCellPixels + dx;
      const int py = (row - 1) * kCellPixels + dy;
      const int seen = shot.colour(px, py);
      const int wanted = reference.colour(px, py);
      if (shape ? (seen != 0) == (wanted != 0) : seen == wanted) continue;
      const bool star =
          (seen == kStarColour && wanted == 0) || (seen == 0 && wanted == kStarColour);
      if (star || shape) {
        ++difference.star_like;
      } else {
        ++difference.other;
      }
    }
  }
  return difference;
}

// The cell's pixels as a row of '#' and '.' strings, for the failure report.
std::string cell_picture(const RasterView& view, int row, int column) {
  std::string text;
  for (int dy = 0; dy < kCellPixels; ++dy) {
    for (int dx = 0; dx < kCellPixels; ++dx) {
      const int c = view.colour((column - 1) * kCellPixels + dx, (row - 1) * kCellPixels + dy);
      text += c == 0 ? '.' : "0123456789ABCDEF"[c];
    }
    text += ' ';
  }
  return text;
}

bool row_is_blank(const RasterView& view, int row) {
  for (int py = (row - 1) * kCellPixels; py < row * kCellPixels; ++py) {
    for (int px = 0; px < kRasterWidth; ++px) {
      const int c = view.colour(px, py);
      if (c != 0 && c != kStarColour) return false;
    }
  }
  return true;
}

// Every pixel of the window outside the picture's area must be black.
int coloured_bar_pixels(const Image& shot, Rect window, Rect area) {
  int coloured = 0;
  for (int y = window.y; y < window.y + window.height; y += 2) {
    for (int x = window.x; x < window.x + window.width; x += 2) {
      const bool inside =
          x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
      if (!inside && shot.colour_at(x, y) != 0) ++coloured;
    }
  }
  return coloured;
}

std::optional<Rect> window_of(char** argv) {
  Rect window;
  try {
    window = {std::stoi(argv[0]), std::stoi(argv[1]), std::stoi(argv[2]), std::stoi(argv[3])};
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (window.width <= 0 || window.height <= 0) return std::nullopt;
  return window;
}

struct Loaded {
  Image shot;
  Rect window;
  RasterView view;
};

std::optional<Loaded> load_shot(char** argv) {
  auto shot = read_png(argv[0]);
  auto window = window_of(argv + 1);
  if (!shot || !window) return std::nullopt;
  if (window->x < 0 || window->y < 0 || window->x + window->width > shot->width ||
      window->y + window->height > shot->height) {
    return std::nullopt;
  }
  Loaded loaded{std::move(*shot), *window, {}};
  return loaded;
}

RasterView whole_view(const Image& image) {
  return {&image, {0, 0, image.width, image.height}};
}

int compare_cells(int argc, char** argv) {
  if (argc < 9) return kExitBadInput;
  auto loaded = load_shot(argv + 2);
  const auto reference = read_png(argv[7]);
  const auto rows = parse_range(argv[8]);
  const auto columns = argc > 9 ? parse_range(argv[9]) : Range{1, kColumns};
  const bool shape = argc > 10 && std::string(argv[10]) == "shape";
  if (!loaded || !reference || !rows || !columns || rows->first < 1 || rows->last > kRows ||
      columns->first < 1 || columns->last > kColumns) {
    std::cerr << "e2e_probe: unusable arguments or pictures\n";
    return kExitBadInput;
  }
  loaded->view = {&loaded->shot, four_by_three_in(loaded->window)};
  const RasterView wanted = whole_view(*reference);

  int failed = 0;
  for (int row = rows->first; row <= rows->last; ++row) {
    for (int column = columns->first; column <= columns->last; ++column) {
      if (compare_cell(loaded->view, wanted, row, column, shape).matches()) continue;
      if (++failed <= 10) {
        std::cout << "cell " << row << "," << column << "\n  seen   "
                  << cell_picture(loaded->view, row, column) << "\n  wanted "
                  << cell_picture(wanted, row, column) << "\n";
      }
    }
  }
  const int bars = coloured_bar_pixels(loaded->shot, loaded->window, loaded->view.area);
  std::cout << "window " << loaded->window.width << "x" << loaded->window.height << ", picture "
            << loaded->view.area.width << "x" << loaded->view.area.height << ": " << failed
            << " cells differ, " << bars << " coloured pixels in the black bars\n";
  return failed == 0 && bars == 0 ? 0 : kExitFails;
}

int compare_row(int argc, char** argv) {
  if (argc < 9) return kExitBadInput;
  auto loaded = load_shot(argv + 2);
  const auto row = parse_range(argv[7]);
  if (!loaded || !row || row->first != row->last || row->first < 1 || row->first > kRows) {
    std::cerr << "e2e_probe: unusable arguments or pictures\n";
    return kExitBadInput;
  }
  loaded->view = {&loaded->shot, four_by_three_in(loaded->window)};
  for (int i = 8; i < argc; ++i) {
    const auto reference = read_png(argv[i]);
    if (!reference) return kExitBadInput;
    const RasterView wanted = whole_view(*reference);
    if (row_is_blank(wanted, row->first)) continue;  // would match a screen showing nothing
    bool all = true;
    for (int column = 1; column <= kColumns && all; ++column) {
      all = compare_cell(loaded->view, wanted, row->first, column, true).matches();
    }
    if (all) {
      std::cout << "row " << row->first << " matches " << argv[i] << "\n";
      return 0;
    }
  }
  std::cout << "row " << row->first << " matches none of the " << argc - 8 << " references\n";
  return kExitFails;
}

// The character whose glyph the cell's lit pixels show: the printable ASCII ones first,
// so that a blank reads as a space; a few pixels off are stars drifting through.
char cell_character(const RasterView& view, int row, int column) {
  lh::Glyph seen{};
  for (int dy = 0; dy < kCellPixels; ++dy) {
    for (int dx = 0; dx < kCellPixels; ++dx) {
      if (view.colour((column - 1) * kCellPixels + dx, (row - 1) * kCellPixels + dy) != 0) {
        seen[static_cast<std::size_t>(dy)] |= static_cast<std::uint8_t>(0x80 >> dx);
      }
    }
  }
  int best = -1;
  int best_distance = kStarPixelsPerCell + 1;
  for (int offset = 0; offset < 256; ++offset) {
    const int code = (offset + 32) % 256;
    int distance = 0;
    for (std::size_t y = 0; y < seen.size(); ++y) {
      distance += std::popcount(
          static_cast<unsigned>(seen[y] ^ lh::kFont[static_cast<std::size_t>(code)][y]));
    }
    if (distance < best_distance) {
      best = code;
      best_distance = distance;
    }
  }
  return best < 0 ? '?' : static_cast<char>(best);
}

int read_text(int argc, char** argv) {
  const bool raster = argc == 4;
  if (argc < 8 && !raster) return kExitBadInput;
  std::optional<Loaded> loaded;
  if (raster) {
    if (auto picture = read_png(argv[2])) loaded = Loaded{std::move(*picture), {}, {}};
  } else {
    loaded = load_shot(argv + 2);
  }
  const auto row = parse_range(argv[raster ? 3 : 7]);
  if (!loaded || !row || row->first != row->last || row->first < 1 || row->first > kRows) {
    std::cerr << "e2e_probe: unusable arguments or pictures\n";
    return kExitBadInput;
  }
  loaded->view = raster ? whole_view(loaded->shot)
                        : RasterView{&loaded->shot, four_by_three_in(loaded->window)};
  std::string text;
  for (int column = 1; column <= kColumns; ++column) {
    text += cell_character(loaded->view, row->first, column);
  }
  std::cout << text << "\n";
  return 0;
}

// The first tone of the recording: where it starts and ends (the square wave's
// level stays far above the silence around it) and its period from its rising edges.
int measure_tone(int argc, char** argv) {
  if (argc < 6) return kExitBadInput;
  std::ifstream in(argv[2], std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  const double rate = std::atof(argv[3]);
  const double wanted_hz = std::atof(argv[4]);
  const double wanted_seconds = std::atof(argv[5]);
  if (bytes.size() < 4 || rate <= 0) return kExitBadInput;
  std::vector<int> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto low = static_cast<std::uint8_t>(bytes[2 * i]);
    const auto high = static_cast<std::uint8_t>(bytes[2 * i + 1]);
    samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
  }
  constexpr int kLoud = 3000;  // well inside the tone's level, far above silence
  const auto quiet_run = static_cast<std::size_t>(rate * 0.005);  // 5 ms without sound ends it
  std::size_t start = 0;
  while (start < samples.size() && std::abs(samples[start]) < kLoud) ++start;
  if (start == samples.size()) {
    std::cout << "no tone in the recording\n";
    return kExitFails;
  }
  std::size_t end = start;  // one past the tone's last loud sample
  std::vector<std::size_t> rising;
  for (std::size_t i = start; i < samples.size() && i < end + quiet_run; ++i) {
    if (std::abs(samples[i]) >= kLoud) end = i + 1;
    if (i > start && samples[i - 1] < 0 && samples[i] >= 0) rising.push_back(i);
  }
  while (!rising.empty() && rising.back() >= end) rising.pop_back();
  if (rising.size() < 3) {
    std::cout << "the first sound is not a tone\n";
    return kExitFails;
  }
  const double period =
      static_cast<double>(rising.back() - rising.front()) / static_cast<double>(rising.size() - 1);
  const double hz = rate / period;
  const double seconds = static_cast<double>(end - start) / rate;
  std::printf("first tone at %.4f s: %.2f Hz for %.4f s (wanted %.2f Hz for %.4f s)\n",
              static_cast<double>(start) / rate, hz, seconds, wanted_hz, wanted_seconds);
  const bool holds = std::abs(hz - wanted_hz) <= 1.0 && std::abs(seconds - wanted_seconds) <= 0.002;
  return holds ? 0 : kExitFails;
}

int close_window(int argc, char** argv) {
  if (argc < 3) return kExitBadInput;
  const auto window = static_cast<Window>(std::stoul(argv[2], nullptr, 0));
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return kExitBadInput;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
  XCloseDisplay(display);  // flushes the request
  return sent != 0 ? 0 : kExitFails;
}

}  // namespace

int compare_crt(int argc, char** argv) {
  if (argc != 8) return kExitBadInput;
  auto loaded = load_shot(argv + 2);
  const auto reference = read_png(argv[7]);
  if (!loaded || !reference || reference->width != kRasterWidth ||
      reference->height != kRasterHeight) {
    return kExitBadInput;
  }
  const Image& shot = loaded->shot;
  const Rect area = four_by_three_in(loaded->window);
  if (area.width % kRasterWidth != 0 || area.height < 2 * kRasterHeight) return kExitBadInput;
  const int across = area.width / kRasterWidth;
  const auto channel = [](const Image& image, int x, int y, std::size_t k) {
    return static_cast<int>(image.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                       static_cast<std::size_t>(x)) * 3 + k]);
  };
  int lit_wrong = 0;
  int gap_wrong = 0;
  int star_like = 0;
  int gap_rows = 0;
  int gap_pixels_not_black = 0;
  for (int r = 0; r < kRasterHeight; ++r) {
    const int begin = r * area.height / kRasterHeight;
    const int end = (r + 1) * area.height / kRasterHeight;
    const int gap = std::max(1, (end - begin) / 3);
    for (int row = begin; row < end; ++row) {
      const bool is_gap = row >= end - gap;
      gap_rows += is_gap ? 1 : 0;
      for (int px = 0; px < kRasterWidth; ++px) {
        const int x = area.x + px * across + across / 2;
        const int y = area.y + row;
        bool same = true;
        bool black = true;
        for (std::size_t k = 0; k < 3; ++k) {
          const int wanted = channel(*reference, px, r, k) / (is_gap ? 4 : 1);
          const int seen = channel(shot, x, y, k);
          same = same && std::abs(seen - wanted) <= 2;
          black = black && seen <= 2;
        }
        if (same) {
          if (is_gap && !black) ++gap_pixels_not_black;
          continue;
        }
        // The stars drift: light cyan (lit or dimmed) against black, or the reverse.
        const int wanted_colour = reference->colour_at(px, r);
        const bool star = wanted_colour == kStarColour || (wanted_colour == 0 && !is_gap &&
                                                            shot.colour_at(x, y) == kStarColour) ||
                          (wanted_colour == 0 && is_gap);
        if (star) {
          ++star_like;
        } else if (is_gap) {
          ++gap_wrong;
        } else {
          ++lit_wrong;
        }
      }
    }
  }
  std::cout << "crt: " << gap_rows << " gap rows, " << gap_pixels_not_black
            << " dimmed picture pixels in them; wrong: " << lit_wrong << " lit, " << gap_wrong
            << " gap; star-like " << star_like << "\n";
  constexpr int kStarsAtMost = 31 * 2 * 8;  // each star over both rows' pixels, generously
  const bool holds = gap_rows == kRasterHeight && gap_pixels_not_black > 0 && lit_wrong == 0 &&
                     gap_wrong == 0 && star_like <= kStarsAtMost;
  return holds ? 0 : kExitFails;
}

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "crt") return compare_crt(argc, argv);
  if (command == "cells") return compare_cells(argc, argv);
  if (command == "row") return compare_row(argc, argv);
  if (command == "tone") return measure_tone(argc, argv);
  if (command == "close") return close_window(argc, argv);
  if (command == "text") return read_text(argc, argv);
  std::cerr << "usage: e2e_probe cells|row|text|crt|tone|close ...\n";
  return kExitBadInput;
}
