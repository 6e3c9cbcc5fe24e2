#include "platform/platform.h"

namespace lh {

Platform::Platform(Backend& backend)
    : screen([&backend](DisplayMode mode) { return backend.mode_available(mode); }, traps),
      music(*this, traps, traps),
      clock(*this, traps),
      random(traps),
      backend_(backend),
      ports_{traps, music, screen},
      tick_(backend.time_of_day_tick()) {
  // end_program silences the voice and empties the queue before the program ends.
  traps.set_end_hook([this] { music.stop(); });
}

}  // namespace lh
