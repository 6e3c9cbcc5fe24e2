// The music player's costs: rendering a tune for the sound device, queuing a phrase
// on the game thread, and running the playback clock without samples (the headless
// default). Targets: rendering at least 2000 times faster than real time, a phrase
// queued in at most 5 microseconds.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/event_sink.h"
#include "platform/music_player.h"
#include "backends/live/synth.h"
#include "quiet_player.h"

namespace {

constexpr std::uint32_t kDeviceRate = 48000;   // Hz
constexpr std::size_t kCallbackSamples = 512;  // a typical audio callback's buffer
constexpr double kRenderedSeconds = 10.0;

// The title tune, in the order the refill handler queues its phrases.
const std::array<std::string, 8> kTitleTune = {
    "MB MN T178 O3 D4 A4 > D4 < A4", "MB D4 G4 A8 G4 A8",
    "MB D4 A4 > D4 < A4.",           "MB P8 G4 A8 G4 F#8",
    "MB < B4 > B4 > C#4 D4 E8",      "MB D8 C#8 D8 C#8 < B8",
    "MB < B4 > B4 > C#4 D4 E8",      "MB D8 C#8 D8 C#8 < A8"};

using lh::bench::QuietEvents;
using lh::bench::StillTime;

void BM_RenderTitleTune10s(benchmark::State& state) {
  QuietEvents events;
  StillTime backend;
  std::vector<std::int16_t> buffer(kCallbackSamples);
  const auto total = static_cast<std::size_t>(kRenderedSeconds * kDeviceRate);
  for (auto _ : state) {
    lh::MusicPlayer player(backend, events, events);
    lh::Synth synth(kDeviceRate);
    std::size_t phrase = 0;
    for (std::size_t done = 0; done < total; done += kCallbackSamples) {
      // The game's refill keeps a phrase or two ahead, as the low-water event does.
      while (player.counted_waiting() < 2) {
        player.play(kTitleTune[phrase]);
        phrase = (phrase + 1) % kTitleTune.size();
      }
      synth.render(player, buffer.data(), buffer.size());
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  // Seconds of audio per second of work: the real-time factor.
  state.counters["x_real_time"] =
      benchmark::Counter(kRenderedSeconds, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RenderTitleTune10s)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_PlayLongestPhrase(benchmark::State& state) {
  QuietEvents events;
  StillTime backend;
  lh::MusicPlayer player(backend, events, events);
  for (auto _ : state) {
    player.play(kTitleTune[0]);  // 29 characters, four notes: eight entries
    player.stop();               // a few instructions; keeps the queue from filling
  }
}
BENCHMARK(BM_PlayLongestPhrase)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_HeadlessClockTick(benchmark::State& state) {
  QuietEvents events;
  StillTime backend;
  lh::MusicPlayer player(backend, events, events);
  lh::Synth synth(kDeviceRate);
  std::uint64_t tick = 0;
  std::size_t phrase = 0;
  for (auto _ : state) {
    if (player.counted_waiting() < 2) {
      player.play(kTitleTune[phrase]);
      phrase = (phrase + 1) % kTitleTune.size();
    }
    tick += lh::kPlaybackTicksPerClockTick;
    synth.advance_to_tick(player, tick, nullptr);  // one virtual clock tick, no samples
  }
}
BENCHMARK(BM_HeadlessClockTick)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
