#include "platform/glyph_index.h"

#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lh {
namespace {

constexpr int kBlankCode = 32;  // what an empty or unrecognised cell reads as

// An open-addressing table from glyph pattern to the first code drawing it. With
// 256 glyphs in 512 slots the probes stay short; pattern 0 (blank) is never stored,
// so 0 marks an empty slot.
class GlyphTable {
 public:
  GlyphTable() {
    // Codes in ascending order, keeping the first: a glyph identical to a lower
    // code's glyph reads back as the lower code.
    for (int code = 1; code < static_cast<int>(kFont.size()); ++code) {
      const std::uint64_t pattern = glyph_pattern(kFont[static_cast<std::size_t>(code)]);
      if (pattern == 0) continue;
      std::size_t slot = home_slot(pattern);
      while (keys_[slot] != 0 && keys_[slot] != pattern) slot = (slot + 1) & kSlotMask;
      if (keys_[slot] == 0) {
        keys_[slot] = pattern;
        codes_[slot] = static_cast<std::uint8_t>(code);
      }
    }
  }

  int find(std::uint64_t pattern) const {
    if (pattern == 0) return kBlankCode;
    for (std::size_t slot = home_slot(pattern);; slot = (slot + 1) & kSlotMask) {
      if (keys_[slot] == pattern) return codes_[slot];
      if (keys_[slot] == 0) return kBlankCode;
    }
  }

 private:
  static constexpr std::size_t kSlots = 512;  // twice the glyph count: short probe runs
  static constexpr std::size_t kSlotMask = kSlots - 1;

  // Fibonacci hashing: the top 9 bits of the pattern times 2^64 / golden ratio.
  static std::size_t home_slot(std::uint64_t pattern) {
    return static_cast<std::size_t>((pattern * 0x9E3779B97F4A7C15ull) >> 55);
  }

  std::array<std::uint64_t, kSlots> keys_{};  // glyph patterns; 0 = empty slot
  std::array<std::uint8_t, kSlots> codes_{};  // the first code drawing keys_[slot]
};

const GlyphTable kGlyphTable;  // built once from the font at start-up

// What each glyph reads back as where it is drawn in a visible attribute; made after
// kGlyphTable, from it.
const std::array<std::uint8_t, 256> kGlyphReadBack = [] {
  std::array<std::uint8_t, 256> codes{};
  for (std::size_t code = 0; code < codes.size(); ++code)
    codes[code] = static_cast<std::uint8_t>(kGlyphTable.find(glyph_pattern(kFont[code])));
  return codes;
}();

}  // namespace

#if defined(__SSE2__)
// Two pixel rows at a time: a byte compare with zero and a mask of the bytes' top
// bits give 16 pattern bits, leftmost pixel first.
std::uint64_t cell_pattern(const std::uint8_t* top_left, std::size_t stride) {
  const __m128i zero = _mm_setzero_si128();
  std::uint64_t pattern = 0;
  for (std::size_t pair = 0; pair < 4; ++pair) {
    const std::uint8_t* upper = top_left + 2 * pair * stride;
    const __m128i rows =
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper)),
                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper + stride)));
    const auto blank = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(rows, zero)));
    pattern |= std::uint64_t{~blank & 0xFFFFu} << (16 * pair);
  }
  return pattern;
}
#else
std::uint64_t cell_pattern(const std::uint8_t* top_left, std::size_t stride) {
  return cell_pattern_by_pixel(top_left, stride);
}
#endif

std::uint64_t cell_pattern_by_pixel(const std::uint8_t* top_left, std::size_t stride) {
  std::uint64_t pattern = 0;
  for (std::size_t r = 0; r < 8; ++r) {
    for (std::size_t x = 0; x < 8; ++x) {
      if (top_left[r * stride + x] != 0) pattern |= std::uint64_t{1} << (8 * r + x);
    }
  }
  return pattern;
}

int recognise_pattern(std::uint64_t pattern) {
  return kGlyphTable.find(pattern);
}

int recognise_glyph(std::uint8_t code) {
  return kGlyphReadBack[code];
}

}  // namespace lh
