// Key presses written on the simulator's command line: TICK[.N]:KEY[+MOD...], the way a
// player's keyboard would have reported them to the key traps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input_moment.h"
#include "platform/pc_key_names.h"

namespace lh {

// The shift-state bit a modifier name stands for (shift, ctrl, alt, numlock, capslock).
std::optional<std::uint8_t> modifier_bit(std::string_view name);

// One TICK[.N]:KEY[+MOD...] item: a key press with the clock's move into its tick, or
// as the n-th separate arrival within it. Throws std::invalid_argument naming the fault.
TimedInput parse_key_press(std::string_view item);

// A comma-separated list of items, in the order given; "" is no key at all.
// Throws std::invalid_argument.
std::vector<TimedInput> parse_key_list(std::string_view list);

// A key press as written on the command line: its tick and KEY[+MOD...].
using NamedTimedKey = std::pair<std::uint64_t, std::string>;

// The items as one list that parse_key_list reads back, in the order given. Throws
// std::invalid_argument for an empty name or one holding a comma, which could not be.
std::string format_key_list(const std::vector<NamedTimedKey>& items);

}  // namespace lh
