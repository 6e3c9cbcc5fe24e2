// The physical keys as hosts name them, each to its place on the PC keyboard, in one
// table: by USB HID usage (keyboard page), which is what SDL's scancodes are, and by
// the name a browser gives it in KeyboardEvent.code. Both name the key's place, not
// what the layout types there: "KeyQ" and usage 20 are the key right of Tab, whatever
// it says on it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/pc_keyboard.h"

namespace lh {

// Nothing for a key the PC keyboard lacks (the Windows keys, the media keys, ...).
std::optional<PcKeyPosition> pc_key_of_usb_usage(int usage);
std::optional<PcKeyPosition> pc_key_of_code(std::string_view code);

}  // namespace lh
