// Draws the game's desktop icons from its own glyphs and colours: the ship "V" with
// its trail climbing through a field of a mine, a missile and a fragment, on black
// with a few stars, as the play-field shows them. The small sizes show the ship alone.
// Each size is the 8 x 8 glyphs enlarged by a whole number, so the pixels stay sharp.
//
// usage: lh_make_icon <output directory>   (writes lunar-hopper-<size>.png)
// The results are kept in data/icons/; run it again only when the picture changes.

#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/rgbi_palette.h"

namespace {

constexpr int kGlyphSide = 8;  // pixels per side of a glyph

// The RGBI colours the icon uses, by display colour number.
constexpr std::uint32_t kBlack = lh::kRgbiColours[0];
constexpr std::uint32_t kCyan = lh::kRgbiColours[3];           // the ship
constexpr std::uint32_t kRed = lh::kRgbiColours[4];            // the missile
constexpr std::uint32_t kLightGrey = lh::kRgbiColours[7];      // the fragment
constexpr std::uint32_t kLightCyan = lh::kRgbiColours[11];     // the stars
constexpr std::uint32_t kLightMagenta = lh::kRgbiColours[13];  // the mine
constexpr std::uint32_t kYellow = lh::kRgbiColours[14];        // the ship's trail

struct Placed {
  int row;     // text cell, from 0
  int column;  // text cell, from 0
  char glyph;
  std::uint32_t colour;
};

struct Star {
  int x;
  int y;
};

struct Scene {
  int cells;  // the scene is cells x cells text cells
  std::vector<Placed> glyphs;
  std::vector<Star> stars;
};

// 4 x 4 cells: the trail above the ship, hazards around it.
const Scene kField = {4,
                      {{0, 1, '*', kYellow},
                       {1, 1, '*', kYellow},
                       {2, 1, 'V', kCyan},
                       {0, 3, 'X', kLightMagenta},
                       {2, 3, '!', kRed},
                       {3, 0, '#', kLightGrey}},
                      {{4, 9}, {27, 11}, {20, 29}, {13, 26}, {21, 3}}};

// One cell: the ship.
const Scene kShip = {1, {{0, 0, 'V', kCyan}}, {}};

constexpr std::array<int, 5> kSizes = {16, 32, 64, 128, 256};

std::vector<std::uint32_t> draw(const Scene& scene) {
  const int side = scene.cells * kGlyphSide;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side * side), kBlack);
  auto at = [&](int x, int y) -> std::uint32_t& {
    return pixels[static_cast<std::size_t>(y * side + x)];
  };
  for (const Star& star : scene.stars) at(star.x, star.y) = kLightCyan;
  for (const Placed& placed : scene.glyphs) {
    const lh::Glyph& glyph = lh::kFont[static_cast<unsigned char>(placed.glyph)];
    for (int y = 0; y < kGlyphSide; ++y) {
      for (int x = 0; x < kGlyphSide; ++x) {
        if ((glyph[static_cast<std::size_t>(y)] & (0x80u >> x)) != 0) {
          at(placed.column * kGlyphSide + x, placed.row * kGlyphSide + y) = placed.colour;
        }
      }
    }
  }
  return pixels;
}

bool write_png(const std::string& path, const std::vector<std::uint32_t>& pixels, int side,
               int size) {
  const int factor = size / side;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(size * size * 3));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const std::uint32_t colour =
          pixels[static_cast<std::size_t>((y / factor) * side + x / factor)];
      const auto at = static_cast<std::size_t>((y * size + x) * 3);
      rgb[at] = static_cast<std::uint8_t>(colour >> 16);
      rgb[at + 1] = static_cast<std::uint8_t>(colour >> 8);
      rgb[at + 2] = static_cast<std::uint8_t>(colour);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lh_make_icon <output directory>\n");
    return 2;
  }
  const std::string directory = argv[1];
  for (const int size : kSizes) {
    // Below 32 pixels the field's glyphs would be too small to read: the ship alone.
    const Scene& scene = size < 32 ? kShip : kField;
    const int side = scene.cells * kGlyphSide;
    const std::string path = directory + "/lunar-hopper-" + std::to_string(size) + ".png";
    if (!write_png(path, draw(scene), side, size)) {
      std::fprintf(stderr, "lh_make_icon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
