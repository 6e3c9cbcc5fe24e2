// Small stand-ins for the music player's surroundings: an event trap that records
// polls, failures and low-water hits, and a back end whose idle runs the playback
// clock like the headless one (32 playback ticks per idle unless told otherwise).
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/event_sink.h"
#include "platform/music_player.h"

namespace lh::test {

class FakeEvents final : public EventSink, public MusicEventLink {
 public:
  FakeEvents() : EventSink(1) {}                  // every poll is counted
  void deliver_pending() override { ++polls; }
  void raise_failure(int error_code) override { failures.push_back(error_code); }
  bool music_event_armed() const override { return armed; }
  int music_threshold() const override { return threshold; }
  void mark_music_hit() override { hit_ticks.push_back(*tick_now); }

  int polls = 0;                              // poll_events calls
  std::vector<int> failures;                  // raised error codes, in order
  bool armed = false;                         // the music event's trap is on
  int threshold = 2;                          // the game's low-water threshold
  std::vector<std::uint64_t> hit_ticks;       // playback tick number of every hit
  const std::uint64_t* tick_now = &no_tick_;  // where the current tick number lives

 private:
  std::uint64_t no_tick_ = 0;
};

// Every playback tick it runs records the voice after it in `tape`, one divisor per
// tick, so a test reads off which entry sounded on which tick.
class FakeBackend final : public TimePort {
 public:
  std::uint32_t time_of_day_tick() override { return 0; }
  void idle() override {
    ++idles;
    if (on_idle) {
      on_idle();
    }
    run_ticks(ticks_per_idle);
  }
  void run_ticks(int n) {
    for (int i = 0; i < n; ++i) {
      ++ticks;
      player->playback_tick();
      tape.push_back(player->voice_divisor());
    }
  }
  // Runs the playback clock until it stops by itself.
  void drain() {
    while (player->playback_running()) {
      run_ticks(1);
    }
  }

  MusicPlayer* player = nullptr;  // whose clock idle runs
  int ticks_per_idle = kPlaybackTicksPerClockTick;
  int idles = 0;
  std::uint64_t ticks = 0;          // playback ticks run; the first is tick 1
  std::vector<std::uint16_t> tape;  // voice divisor after each tick
  std::function<void()> on_idle;    // looks at the player before the idle's ticks
};

// A player wired to the fakes, its hits stamped with the back end's tick number.
struct PlayerRig {
  PlayerRig() {
    backend.player = &player;
    events.tick_now = &backend.ticks;
  }
  FakeEvents events;
  FakeBackend backend;
  MusicPlayer player{backend, events, events};
};

// What sounded: runs of equal voice on the tape as (divisor, ticks), the final
// silence of a stopped player (divisor 0) left out.
inline std::vector<std::pair<std::uint16_t, int>> sounded(const std::vector<std::uint16_t>& tape) {
  std::vector<std::pair<std::uint16_t, int>> runs;
  for (std::uint16_t divisor : tape) {
    if (!runs.empty() && runs.back().first == divisor) {
      ++runs.back().second;
    } else {
      runs.emplace_back(divisor, 1);
    }
  }
  while (!runs.empty() && runs.back().first == 0) {
    runs.pop_back();
  }
  return runs;
}

}  // namespace lh::test
