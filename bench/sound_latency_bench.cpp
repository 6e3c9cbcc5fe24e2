// How long after the game's play the window's speaker makes the note's first sample:
// the real note queue, preview, note timeline and renderer, driven on a simulated
// host clock by a game thread that ticks at the PC timer's rate and a device that asks
// for a buffer every 256 frames at 48 kHz, at every phase between the two. Beside it,
// the same for the earlier design, in which the audio callback ran the note queue
// itself (a note started in the first buffer after its play, 512 frames).
//
// The figures leave out the sound system's own output latency, the same for both.
//
// usage: sound_latency_bench [FRAME_WORK_MS]   (the game's work before its play; 1 ms)
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/backend.h"
#include "backends/live/note_timeline.h"
#include "platform/event_sink.h"
#include "platform/music_player.h"
#include "platform/pc_timer.h"
#include "quiet_player.h"

namespace {

using namespace std::chrono_literals;
using Instant = lh::NoteTimeline::Instant;
using Nanoseconds = std::chrono::nanoseconds;

constexpr std::uint32_t kRate = 48000;
constexpr std::size_t kBuffer = 256;     // the window's device buffer
constexpr std::size_t kOldBuffer = 512;  // the earlier design's
constexpr auto kDelay = Nanoseconds(kBuffer * 1000000000ull / kRate) + 3ms;  // SdlSound's
constexpr int kPhases = 97;    // device phases tried per game tick
constexpr int kNoteTick = 40;  // the game tick whose work plays the note

using lh::bench::QuietEvents;
using lh::bench::StillTime;

Nanoseconds tick_start(std::uint64_t tick) {
  return Nanoseconds(lh::clock_tick_start_nanoseconds(tick));
}

// One run: the game idles at each tick, plays a note `work` into tick kNoteTick; the
// device asks for buffers from `phase` on. The time from the play to the instant the
// device was handed the note's first sample, in microseconds.
double one_run(Nanoseconds phase, Nanoseconds work) {
  QuietEvents events;
  StillTime time;
  lh::MusicPlayer player(time, events, events);
  lh::NoteTimeline timeline;
  lh::TimelineRenderer renderer(kRate, kDelay);
  const Instant origin{1000h};
  const Instant played = origin + tick_start(kNoteTick) + work;
  const Nanoseconds buffer_time(kBuffer * 1000000000ull / kRate);
  std::array<std::uint16_t, lh::NoteTimeline::kAhead> voices{};
  std::vector<std::int16_t> samples(kBuffer);
  std::uint64_t ticks = 0;  // the game clock
  bool queued = false;
  for (Instant device = origin + phase;; device += buffer_time) {
    // The game's side up to this instant: each tick's idle point, and the play.
    for (;;) {
      const Instant next_tick = origin + tick_start(ticks + 1);
      const Instant next = !queued && played < next_tick ? played : next_tick;
      if (next > device) break;
      if (next == played && !queued) {
        player.play("MB T255 L64 O4 C");  // a short C in the middle of the keyboard
        queued = true;
      } else {
        for (int i = 0; i < lh::kPlaybackTicksPerClockTick; ++i) player.playback_tick();
        ++ticks;
      }
      // Published at every idle point, as the window's back end does.
      player.preview(voices);
      timeline.publish(ticks * lh::kPlaybackTicksPerClockTick, origin + tick_start(ticks), voices);
    }
    renderer.render(timeline.view(), device, samples.data(), kBuffer);
    const auto loud = std::find_if(samples.begin(), samples.end(),
                                   [](std::int16_t s) { return s > 2000 || s < -2000; });
    if (loud != samples.end() && queued) {
      const auto offset = Nanoseconds((loud - samples.begin()) * 1000000000ll / kRate);
      return std::chrono::duration<double, std::micro>(device + offset - played).count();
    }
    if (device > played + 1s) return -1.0;
  }
}

// The earlier design: the callback ran the playback ticks, so the note began at the
// first playback tick inside the first buffer asked for after the play.
double old_run(Nanoseconds phase, Nanoseconds work) {
  const Nanoseconds buffer_time(kOldBuffer * 1000000000ull / kRate);
  const Nanoseconds played = tick_start(kNoteTick) + work;
  Nanoseconds device = phase;
  while (device < played) device += buffer_time;
  const double playback_tick_us = 2048.0 * 1e6 / 1193182.0;
  return std::chrono::duration<double, std::micro>(device - played).count() + playback_tick_us / 2;
}

void report(const char* what, std::vector<double> us) {
  std::sort(us.begin(), us.end());
  std::printf("%-44s min %6.2f ms  median %6.2f ms  max %6.2f ms\n", what, us.front() / 1000,
              us[us.size() / 2] / 1000, us.back() / 1000);
}

}  // namespace

int main(int argc, char** argv) {
  const double work_ms = argc > 1 ? std::atof(argv[1]) : 1.0;
  const auto work =
      std::chrono::duration_cast<Nanoseconds>(std::chrono::duration<double, std::milli>(work_ms));
  std::vector<double> now_us;
  std::vector<double> before_us;
  for (int p = 0; p < kPhases; ++p) {
    const Nanoseconds phase(static_cast<std::int64_t>(tick_start(1).count() * p / kPhases));
    now_us.push_back(one_run(phase, work));
    before_us.push_back(old_run(phase, work));
  }
  std::printf("play to first sample, the game's work before its play %.1f ms:\n", work_ms);
  report("game clock, 256-frame buffers (now):", now_us);
  report("callback ran the queue, 512 frames (before):", before_us);
  return 0;
}
