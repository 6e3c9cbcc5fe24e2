// How long after a note's tick its first sample reaches a real sound server's sink:
// the window's own speaker (SdlSound, the note timeline and its renderer) on the
// default sound server, driven by a game thread on the real clock that works the note
// queue off and publishes at every tick, as the window's back end does, and plays a
// short note 1 ms into every tenth tick. A second thread records the sink's monitor
// (the null sink "lh_sink" of tests/support/sound_server.sh) and takes the real time of
// each note's first loud sample. The first note sounds at tick 0, as the device opens,
// as the title tune does; it is reported on its own.
//
// usage: sound_server_latency [NOTES]   (20)
// Run by bench/sound_server_bench.sh, which starts the servers.
#include <pulse/error.h>
#include <pulse/simple.h>
#include <SDL_audio.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backends/live/note_timeline.h"
#include "backends/window/sdl_audio.h"
#include "platform/music_player.h"
#include "platform/pc_timer.h"
#include "quiet_player.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kRate = 48000;
constexpr std::size_t kFragment = 96;  // 2 ms a read: the times are that close
constexpr int kLoud = 2000;
constexpr int kTicksBetweenNotes = 10;

// Reads the monitor until told to stop; keeps the real time of every loud sample that
// follows 20 ms of quiet.
class Recorder {
 public:
  Recorder() {
    const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 1};
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(kFragment * 2);
    int error = 0;
    stream_ = pa_simple_new(nullptr, "sound_server_latency", PA_STREAM_RECORD, "lh_sink.monitor",
                            "monitor", &spec, nullptr, &attr, &error);
    if (stream_ == nullptr) {
      std::fprintf(stderr, "cannot record lh_sink.monitor: %s\n", pa_strerror(error));
      std::exit(1);
    }
    thread_ = std::thread([this] { run(); });
  }
  ~Recorder() {
    stop_ = true;
    thread_.join();
    pa_simple_free(stream_);
  }
  std::vector<Clock::time_point> onsets() {
    std::lock_guard guard(mutex_);
    return onsets_;
  }

 private:
  void run() {
    std::array<std::int16_t, kFragment> samples{};
    std::size_t quiet = 0;
    while (!stop_) {
      int error = 0;
      if (pa_simple_read(stream_, samples.data(), sizeof samples, &error) < 0) return;
      // The fragment's last sample was recorded just now, less what is still buffered.
      const auto latency = std::chrono::microseconds(pa_simple_get_latency(stream_, &error));
      const auto last = Clock::now() - latency;
      for (std::size_t i = 0; i < kFragment; ++i) {
        if (std::abs(samples[i]) < kLoud) {
          ++quiet;
          continue;
        }
        if (quiet >= kRate / 50) {
          const auto before = std::chrono::nanoseconds((kFragment - 1 - i) * 1000000000ull / kRate);
          std::lock_guard guard(mutex_);
          onsets_.push_back(last - before);
        }
        quiet = 0;
      }
    }
  }

  pa_simple* stream_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<Clock::time_point> onsets_;
};

void report(const char* what, std::vector<double> ms) {
  if (ms.empty()) {
    std::printf("%-34s none heard\n", what);
    return;
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-34s min %6.2f ms  median %6.2f ms  max %6.2f ms  (%zu notes)\n", what, ms.front(),
              ms[ms.size() / 2], ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  const int notes = argc > 1 ? std::atoi(argv[1]) : 20;
  Recorder recorder;
  std::this_thread::sleep_for(300ms);  // the recording runs before the device opens

  lh::bench::QuietEvents events;
  lh::bench::StillTime time;
  lh::MusicPlayer player(time, events, events);
  lh::NoteTimeline timeline;
  std::array<std::uint16_t, lh::NoteTimeline::kAhead> voices{};
  const auto origin = Clock::now();  // the game clock's tick 0
  const auto tick_start = [&](std::uint64_t tick) {
    return origin + std::chrono::nanoseconds(lh::clock_tick_start_nanoseconds(tick));
  };
  const auto publish = [&](std::uint64_t tick) {
    player.preview(voices);
    timeline.publish(tick * lh::kPlaybackTicksPerClockTick, tick_start(tick), voices);
  };
  std::vector<Clock::time_point> note_ticks;
  // As the game starts: the tune is queued at tick 0 and the device opens.
  player.play("MB T255 L64 O4 C");
  note_ticks.push_back(origin);
  publish(0);
  lh::SdlSound sound(timeline);
  const char* current = SDL_GetCurrentAudioDriver();
  const std::string driver = current != nullptr ? current : "no";
  const std::uint64_t last_tick = static_cast<std::uint64_t>(notes) * kTicksBetweenNotes + 10;
  for (std::uint64_t tick = 1; tick <= last_tick; ++tick) {
    std::this_thread::sleep_until(tick_start(tick));
    for (int i = 0; i < lh::kPlaybackTicksPerClockTick; ++i) player.playback_tick();
    publish(tick);
    if (tick % kTicksBetweenNotes == 0 && tick < last_tick - 5) {
      std::this_thread::sleep_until(tick_start(tick) + 1ms);  // the game's work first
      player.play("MB T255 L64 O4 C");
      note_ticks.push_back(tick_start(tick));
      publish(tick);
    }
  }
  std::this_thread::sleep_for(300ms);
  sound.stop();
  const auto onsets = recorder.onsets();
  // Each note pairs with the first onset after its tick (and before the next note's).
  std::vector<double> later;
  double first = -1.0;
  std::size_t at = 0;
  for (std::size_t n = 0; n < note_ticks.size(); ++n) {
    while (at < onsets.size() && onsets[at] < note_ticks[n]) ++at;
    if (at == onsets.size()) break;
    if (n + 1 < note_ticks.size() && onsets[at] >= note_ticks[n + 1]) continue;
    const double ms = std::chrono::duration<double, std::milli>(onsets[at] - note_ticks[n]).count();
    if (n == 0) {
      first = ms;
    } else {
      later.push_back(ms);
    }
  }
  std::printf("note's tick to its first sample at the sink (SDL's %s driver, asked: %d-frame "
              "buffers; through PulseAudio's protocol, the server's queue %d ms):\n",
              driver.c_str(), lh::SdlSound::kBufferFrames, lh::SdlSound::kServerLatencyMs);
  if (first >= 0) {
    std::printf("%-34s %6.2f ms\n", "first note, as the device opens:", first);
  } else {
    std::printf("%-34s none heard\n", "first note, as the device opens:");
  }
  report("later notes:", later);
  return 0;
}
