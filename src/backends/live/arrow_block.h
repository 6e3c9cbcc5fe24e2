// The player's choice for the separate arrow block of an enhanced keyboard. On the PC
// its keys carry the extended prefix, so the game's key traps (which catch the keypad's
// arrows at every press) let them through to the keyboard buffer, which the flight reads
// only once a frame: three quick taps may move the ship once. Laptops have only the
// arrow block, so the player may have it steer as the keypad does; the faithful way is
// the default. Both keyboards, the window's and the page's, ask here.
#pragma once

#include "platform/pc_keyboard.h"

namespace lh {

// The position the game sees for a physical key: an arrow of the arrow block as the
// keypad's arrow of the same scan code while `as_keypad`, every other key as it is.
constexpr PcKeyPosition arrow_block_position(PcKeyPosition key, bool as_keypad) {
  const bool arrow = key.scan == kScanUp || key.scan == kScanDown || key.scan == kScanLeft ||
                     key.scan == kScanRight;
  return as_keypad && arrow ? plain_key(key.scan) : key;
}

}  // namespace lh
