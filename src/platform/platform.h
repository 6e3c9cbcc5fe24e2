// The four services the game calls, wired to one back end.
#pragma once

#include "platform/backend.h"
#include "platform/clock_random.h"
#include "platform/key_traps.h"
#include "platform/music_player.h"
#include "platform/screen.h"

namespace lh {

class Platform {
 public:
  explicit Platform(Backend& backend);
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  Backend& backend;
  KeyTraps traps;  // first: the other services poll and report into it
  Screen screen;
  MusicPlayer music;
  Clock clock;
  Random random;
};

}  // namespace lh
