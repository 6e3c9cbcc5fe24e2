// The 16 display colours of the CGA/EGA RGBI set, the colours every picture of the
// game is shown in: the window, the simulator's PNG files, the desktop icons.
#pragma once

#include <array>
#include <cstdint>

namespace lh {

// Display colour 0..15 as 0xRRGGBB: bits 2, 1 and 0 of the number switch red, green
// and blue on at 0xAA, bit 3 (intensity) adds 0x55 to every channel, and colour 6 is
// brown rather than dark yellow (its green halved), as the PC's colour displays showed it.
inline constexpr std::array<std::uint32_t, 16> kRgbiColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace lh
