#include "app/image/game_icon.h"

#include <cstdint>
#include <vector>

#include "platform/font.h"
#include "platform/rgbi_palette.h"

namespace lh {
namespace {

constexpr int kGlyphSide = 8;           // pixels per side of a glyph
constexpr int kSmallestFieldIcon = 32;  // below it the field's glyphs would not read

// The RGBI colours the icon uses, by display colour number.
constexpr std::uint32_t kBlack = kRgbiColours[0];
constexpr std::uint32_t kCyan = kRgbiColours[3];           // the ship
constexpr std::uint32_t kRed = kRgbiColours[4];            // the missile
constexpr std::uint32_t kLightGrey = kRgbiColours[7];      // the fragment
constexpr std::uint32_t kLightCyan = kRgbiColours[11];     // the stars
constexpr std::uint32_t kLightMagenta = kRgbiColours[13];  // the mine
constexpr std::uint32_t kYellow = kRgbiColours[14];        // the ship's trail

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

// The scene at one pixel per glyph pixel, 0xRRGGBB.
std::vector<std::uint32_t> draw(const Scene& scene) {
  const int side = scene.cells * kGlyphSide;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side * side), kBlack);
  auto at = [&](int x, int y) -> std::uint32_t& {
    return pixels[static_cast<std::size_t>(y * side + x)];
  };
  for (const Star& star : scene.stars) at(star.x, star.y) = kLightCyan;
  for (const Placed& placed : scene.glyphs) {
    const Glyph& glyph = kFont[static_cast<unsigned char>(placed.glyph)];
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

}  // namespace

PngImage game_icon(int size) {
  const Scene& scene = size < kSmallestFieldIcon ? kShip : kField;
  const int side = scene.cells * kGlyphSide;
  const int factor = size / side;
  const std::vector<std::uint32_t> pixels = draw(scene);
  PngImage image;
  image.kind = PngImage::Kind::rgb;
  image.width = size;
  image.height = size;
  image.samples.resize(static_cast<std::size_t>(size * size * 3));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const std::uint32_t colour =
          pixels[static_cast<std::size_t>((y / factor) * side + x / factor)];
      const auto at = static_cast<std::size_t>((y * size + x) * 3);
      image.samples[at] = static_cast<std::uint8_t>(colour >> 16);
      image.samples[at + 1] = static_cast<std::uint8_t>(colour >> 8);
      image.samples[at + 2] = static_cast<std::uint8_t>(colour);
    }
  }
  return image;
}

}  // namespace lh
