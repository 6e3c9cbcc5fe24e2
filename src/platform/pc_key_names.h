// PC keys by name, as the simulator's key lists and the game's config file spell them.
#pragma once

#include <optional>
#include <string_view>

#include "platform/key_traps.h"

namespace lh {

// The key a name stands for: up, down, left, right (numeric keypad), cup, cdown, cleft,
// cright (separate cursor block), esc, enter, space, or one printable ASCII character
// typed as it stands. Empty for anything else.
std::optional<KeyPress> key_of_name(std::string_view name);

}  // namespace lh
