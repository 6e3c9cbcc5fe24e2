// The game's icon, drawn from its own glyphs and colours: the ship "V" with its trail
// climbing through a field of a mine, a missile and a fragment, on black with a few
// stars, as the play-field shows them. The small sizes show the ship alone. Each size
// is the 8 x 8 glyphs enlarged by a whole number, so the pixels stay sharp. The window
// shows it at run time; tools/make_icon.cpp writes it for the desktop.
#pragma once

#include <array>

#include "app/image/png_file.h"

namespace lh {

// The sizes the desktop's icon themes ask for, in pixels per side.
inline constexpr std::array<int, 5> kIconSizes = {16, 32, 64, 128, 256};

// The icon at `size` pixels per side (a multiple of 8), as an RGB image.
PngImage game_icon(int size);

}  // namespace lh
