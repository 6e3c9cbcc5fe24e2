// Feeds arbitrary bytes to the music player: every line of the input is one string
// handed to play, in order, on one player, so settings carry from string to string
// as they do in the game. The player must queue what is valid, raise error 5 at
// most once per string, keep its queue within bounds, and always come back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/backend.h"
#include "platform/event_sink.h"
#include "platform/music_player.h"

namespace {

// Playback ticks an input may take before its back end silences the player: enough
// to fill and work off the queue several times (an entry lasts at most about 9000
// ticks), few enough that a string of slow foreground notes costs milliseconds.
constexpr std::uint64_t kTickBudgetPerInput = 40000;

class FuzzEvents final : public lh::EventSink, public lh::MusicEventLink {
 public:
  void deliver_pending() override {}  // never: nothing is ever pending
  void raise_failure(int error_code) override {
    if (error_code != lh::kIllegalFunctionCall) {
      std::abort();
    }
    ++failures;
  }
  bool music_event_armed() const override { return true; }
  int music_threshold() const override { return 2; }
  void mark_music_hit() override { ++hits; }

  int failures = 0;  // error 5 raised so far
  int hits = 0;      // low-water hits recorded
};

// Like the headless back end, one idle runs 32 playback ticks; past the budget it
// stops the player instead, which empties the queue, so every wait of play ends.
class DrainingBackend final : public lh::TimePort {
 public:
  std::uint32_t time_of_day_tick() override { return 0; }
  void idle() override {
    if (ticks >= kTickBudgetPerInput) {
      player->stop();
      return;
    }
    for (int i = 0; i < lh::kPlaybackTicksPerClockTick; ++i) {
      player->playback_tick();
      ++ticks;
    }
  }
  lh::MusicPlayer* player = nullptr;  // whose clock idle runs
  std::uint64_t ticks = 0;            // playback ticks run for this input
};

void check_queue(const lh::MusicPlayer& player) {
  const int counted = player.counted_waiting();
  if (player.queued_entries() > lh::MusicPlayer::kQueueSize || counted < 0 ||
      static_cast<std::size_t>(counted) > player.queued_entries()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzEvents events;
  DrainingBackend backend;
  lh::MusicPlayer player(backend, events, events);
  backend.player = &player;

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start <= input.size()) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) {
      end = input.size();
    }
    const int failures_before = events.failures;
    player.play(input.substr(start, end - start));
    if (events.failures - failures_before > 1) {
      std::abort();  // a string stops at its first malformed command
    }
    check_queue(player);
    start = end + 1;
  }

  // Whatever was queued plays out, and the clock stops by itself.
  while (player.playback_running()) {
    backend.idle();
  }
  if (player.voice_divisor() != 0 || player.queued_entries() != 0 ||
      player.counted_waiting() != 0) {
    std::abort();
  }
  return 0;
}
