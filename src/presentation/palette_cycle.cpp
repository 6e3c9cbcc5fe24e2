// The flicker of the trail marks and mines: one (attribute, colour) pair of the
// palette table per flight frame remaps attribute 14 ("*" and ".") or 13 ("X"), so
// everything drawn in it changes colour at once without being redrawn.
#include <array>

#include "game/game.h"

namespace lh {

namespace {

struct PalettePair {
  int16 attribute;  // 0 only in the end marker
  int16 colour;     // display colour of the 16-colour set
};

// Attribute 14 on the odd passes: dark grey, brown, yellow, twice round; attribute 13
// on the even passes: magenta and light magenta by turns. Closed by the end marker.
constexpr std::array<PalettePair, 13> kPaletteTable = {{
    {14, 8},
    {13, 5},
    {14, 6},
    {13, 13},
    {14, 14},
    {13, 5},
    {14, 8},
    {13, 13},
    {14, 6},
    {13, 5},
    {14, 14},
    {13, 13},
    {0, 0},
}};
static_assert(kPaletteTable.back().attribute == 0, "the table ends with its marker");

constexpr int16 kFirstPair = 1;  // palette_cursor counts pairs from 1

}  // namespace

void Game::rewind_palette() {
  s_.palette_cursor = kFirstPair;
}

void Game::cycle_palette() {
  auto read_pair = [this] {
    // The cursor is 0 until the first title rewinds it; start from the first pair then
    // rather than read outside the table.
    if (s_.palette_cursor < kFirstPair ||
        s_.palette_cursor > static_cast<int>(kPaletteTable.size())) {
      rewind_palette();
    }
    const PalettePair& pair = kPaletteTable[static_cast<std::size_t>(s_.palette_cursor - 1)];
    s_.palette_cursor = wrap16(s_.palette_cursor + 1);
    return pair;
  };
  PalettePair pair = read_pair();
  // The end marker takes no pass of its own: the table repeats every 12 passes.
  if (pair.attribute == 0) {
    rewind_palette();
    pair = read_pair();
  }
  s_.cycle_colour = pair.colour;
  p_.screen.set_palette(pair.attribute, pair.colour);
}

}  // namespace lh
