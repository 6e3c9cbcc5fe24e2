// A music player's surroundings for the benchmarks that drive it alone: traps that
// never poll, fail or want a low-water hit, and a clock that never moves (the
// benchmarks' plays never wait for the queue).
#pragma once

#include <cstdint>

#include "platform/backend.h"
#include "platform/event_sink.h"

namespace lh::bench {

class QuietEvents final : public EventSink, public MusicEventLink {
 public:
  void deliver_pending() override {}  // never: nothing is ever pending
  void raise_failure(int) override {}
  bool music_event_armed() const override { return false; }
  int music_threshold() const override { return 2; }
  void mark_music_hit() override {}
};

class StillTime final : public TimePort {
 public:
  std::uint32_t time_of_day_tick() override { return 0; }
  void idle() override {}
};

}  // namespace lh::bench
