// The four services the game calls, wired to one back end: they see it only as a
// TimePort, and it sees them only through the ports it is handed at each idle point.
#pragma once

#include "platform/backend.h"
#include "platform/clock_random.h"
#include "platform/key_traps.h"
#include "platform/music_player.h"
#include "platform/screen.h"

namespace lh {

class Platform final : private TimePort {
 public:
  explicit Platform(Backend& backend);
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  KeyTraps traps;  // first: the other services poll and report into it
  Screen screen;
  MusicPlayer music;
  Clock clock;
  Random random;

 private:
  // The clock moves only at an idle point (the model of time: docs/architecture.md),
  // so the tick is asked of the back end once after each idle, not at every read.
  std::uint32_t time_of_day_tick() override { return tick_; }
  void idle() override {
    // Read again however the idle ends: a back end may stop the run from inside it.
    struct ReadTickAfter {
      Platform& platform;
      ~ReadTickAfter() { platform.tick_ = platform.backend_.time_of_day_tick(); }
    } read_tick_after{*this};
    backend_.idle(ports_);
  }

  Backend& backend_;    // paces the idles; after the services, which never reach it directly
  ServicePorts ports_;  // what the back end may touch of the services
  std::uint32_t tick_;  // the back end's time-of-day tick as of the last idle
};

}  // namespace lh
