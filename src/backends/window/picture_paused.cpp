/*
 * Dims the whole picture in place, then draws a black box and a white word over it, in that order
 * so that the box and word keep full contrast.
 */
#include "backends/window/picture_paused.h"

#include <cstddef>
#include <string_view>

#include "platform/font.h"

namespace lh {

namespace {

constexpr std::uint32_t kHalfChannels = 0x007F7F7F;  // each channel shifted down one bit
constexpr std::uint32_t kBoxColour = kOpaque;            // black
constexpr std::uint32_t kWordColour = 0xFFFFFFFF;        // white
constexpr std::string_view kWord = "PAUSED";
constexpr int kGlyphSize = 8 * kPausedGlyphScale;

std::uint32_t& at(PictureColours& colours, int x, int y) {
  return colours[static_cast<std::size_t>(y * kScreenWidth + x)];
}

}  // namespace

void show_paused_look(PictureColours& colours) {
  // The shift drops each channel's low bit into the channel below, and the mask clears it:
  // 0xFFAA5500 becomes 0xFF552A00 once alpha is restored.
  for (std::uint32_t& colour : colours) colour = kOpaque | ((colour >> 1) & kHalfChannels);
  for (int y = kPausedBoxY; y < kPausedBoxY + kPausedBoxHeight; ++y) {
    for (int x = kPausedBoxX; x < kPausedBoxX + kPausedBoxWidth; ++x) at(colours, x, y) = kBoxColour;
  }
  // The word starts one glyph in from the box's left and top edges.
  const int word_x = kPausedBoxX + kGlyphSize;
  const int word_y = kPausedBoxY + kGlyphSize;
  for (std::size_t letter = 0; letter < kWord.size(); ++letter) {
    const Glyph& glyph = kFont[static_cast<unsigned char>(kWord[letter])];
    for (int y = 0; y < kGlyphSize; ++y) {
      const auto bits = glyph[static_cast<std::size_t>(y / kPausedGlyphScale)];
      for (int x = 0; x < kGlyphSize; ++x) {
        // Bit 0x80 is the leftmost dot, and the division repeats each dot across the scale: at
        // scale 2, x = 4 and 5 both test 0x20.
        if ((bits & (0x80u >> (x / kPausedGlyphScale))) == 0) continue;
        at(colours, word_x + static_cast<int>(letter) * kGlyphSize + x, word_y + y) = kWordColour;
      }
    }
  }
}

}  // namespace lh
