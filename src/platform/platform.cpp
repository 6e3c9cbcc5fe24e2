#include "platform/platform.h"

namespace lh {

Platform::Platform(Backend& backend_in)
    : backend(backend_in),
      screen(backend_in, traps),
      music(backend_in, traps, traps),
      clock(backend_in, traps),
      random(traps) {
  // end_program silences the voice and empties the queue before the program ends.
  traps.set_end_hook([this] { music.stop(); });
  backend.attach(*this);
}

}  // namespace lh
