#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/live/note_timeline.h"
#include "platform/pc_timer.h"

namespace lh {
namespace {

using namespace std::chrono_literals;
using Instant = NoteTimeline::Instant;

constexpr std::uint32_t kRate = 48000;
constexpr std::size_t kBuffer = 256;
constexpr auto kDelay = 8ms;
constexpr std::uint16_t kA4 = 2711;  // 440 Hz
constexpr std::uint16_t kA3 = 5423;  // 220 Hz
constexpr int kLoud = 4000;          // well inside the voice's level, well above its tail
const Instant kStart{1000h};

// Samples of `ticks` playback ticks at kRate.
double samples_of(std::uint64_t ticks) {
  return static_cast<double>(ticks) * 2048.0 * kRate / 1193182.0;
}

using Publisher = std::function<void(NoteTimeline&, Instant)>;

// Renders `seconds` of sound, the device asking for buffer after buffer with the host
// clock moving `pace` times a buffer's length between them (1: in step). Before each
// buffer the game publishes what it would by then.
std::vector<std::int16_t> render(const Publisher& publish, double seconds, double pace = 1.0) {
  NoteTimeline timeline;
  TimelineRenderer renderer(kRate, kDelay);
  std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * kRate));
  const auto step = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::duration<double>(pace * kBuffer / kRate));
  Instant now = kStart + kDelay;  // the first sample is the game clock's tick 0
  for (std::size_t at = 0; at + kBuffer <= out.size(); at += kBuffer, now += step) {
    publish(timeline, now);
    renderer.render(timeline.view(), now, out.data() + at, kBuffer);
  }
  return out;
}

// The same for a device that asks for each buffer at the given instants, as a real
// sound server does: late at its start, stalled, or woken at uneven times.
std::vector<std::int16_t> render_at(const Publisher& publish, const std::vector<Instant>& asks) {
  NoteTimeline timeline;
  TimelineRenderer renderer(kRate, kDelay);
  std::vector<std::int16_t> out(asks.size() * kBuffer);
  publish(timeline, kStart);  // the game publishes from its first tick on, device or not
  for (std::size_t i = 0; i < asks.size(); ++i) {
    publish(timeline, asks[i]);
    renderer.render(timeline.view(), asks[i], out.data() + i * kBuffer, kBuffer);
  }
  return out;
}

// The runs of loud samples: each tone as [first, last] sample.
std::vector<std::pair<std::size_t, std::size_t>> tones(const std::vector<std::int16_t>& x) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  std::size_t quiet = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::abs(x[i]) < kLoud) {
      ++quiet;
      continue;
    }
    // A square wave is loud but for its edges: a few quiet samples do not end a tone.
    if (runs.empty() || quiet > 8) {
      runs.emplace_back(i, i);
    } else {
      runs.back().second = i;
    }
    quiet = 0;
  }
  return runs;
}

// Tone A4 on ticks [20, 282), silence until 319, A3 on [319, 581).
std::array<std::uint16_t, NoteTimeline::kAhead> two_notes_from(std::uint64_t first) {
  std::array<std::uint16_t, NoteTimeline::kAhead> voices{};
  for (std::size_t i = 0; i < voices.size(); ++i) {
    const std::uint64_t tick = first + i;
    voices[i] = tick >= 20 && tick < 282 ? kA4 : tick >= 319 && tick < 581 ? kA3 : 0;
  }
  return voices;
}

// Published as the game thread does: at each game tick (32 playback ticks) that has
// come by `now`, from that tick on, what `voices_from` says sounds from there.
void publish_at_ticks(NoteTimeline& timeline, Instant now,
                      std::array<std::uint16_t, NoteTimeline::kAhead> (*voices_from)(std::uint64_t)) {
  const auto since = static_cast<std::uint64_t>((now - kStart).count());
  std::uint64_t first = 0;
  while (clock_tick_start_nanoseconds(first / 32 + 1) <= since) first += 32;
  timeline.publish(first, kStart + std::chrono::nanoseconds(tick_start_nanoseconds(first)),
                   voices_from(first));
}

void publish_two_notes(NoteTimeline& timeline, Instant now) {
  publish_at_ticks(timeline, now, two_notes_from);
}

// A device a little fast or slow (the disk driver, a drifting sound card) still gives
// every tone its samples: the renderer steps back onto the game clock in the silences.
TEST(TimelineRenderer, EveryToneLastsItsTicksWhetherTheDeviceKeepsStepOrNot) {
  for (const double pace : {1.0, 0.96, 1.02}) {
    SCOPED_TRACE(pace);
    const auto runs = tones(render(publish_two_notes, 1.2, pace));
    ASSERT_EQ(runs.size(), 2u);
    for (const auto& [first, last] : runs) {
      EXPECT_NEAR(static_cast<double>(last - first + 1), samples_of(262), 3.0);
    }
    // In step, the gap keeps its ticks too; off step, it takes up the drift.
    if (pace == 1.0) {
      EXPECT_NEAR(static_cast<double>(runs[1].first - runs[0].second), samples_of(37), 4.0);
    }
  }
}

TEST(TimelineRenderer, FollowsTheGameClockADelayBehind) {
  const auto runs = tones(render(publish_two_notes, 0.5));
  ASSERT_FALSE(runs.empty());
  EXPECT_NEAR(static_cast<double>(runs[0].first), samples_of(20), 2.0);
}

// A stall of the game (nothing published past what is known) and a pause both fall
// silent: no tone is left sounding.
TEST(TimelineRenderer, FallsSilentWhenTheTimelineRunsOutOrPauses) {
  std::array<std::uint16_t, NoteTimeline::kAhead> held{};
  held.fill(kA4);  // a tone that would go on, had the game published more
  const auto runs = tones(render(
      [&](NoteTimeline& timeline, Instant) {
        if (!timeline.view().sounding) timeline.publish(0, kStart, held);  // once, then stalls
      },
      1.0));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NEAR(static_cast<double>(runs[0].second), samples_of(NoteTimeline::kAhead), 3.0);

  const auto paused = render(
      [&](NoteTimeline& timeline, Instant) {
        timeline.publish(0, kStart, held);
        timeline.silence();
      },
      0.5);
  EXPECT_TRUE(tones(paused).empty());
}

// The game queued a tone a little after its tick began (a long frame): the renderer
// had already passed its first ticks in silence, and plays it whole, a little late.
TEST(TimelineRenderer, ATonePublishedLateIsHeardWhole) {
  NoteTimeline timeline;
  TimelineRenderer renderer(kRate, kDelay);
  std::array<std::uint16_t, NoteTimeline::kAhead> silence{};
  timeline.publish(0, kStart, silence);
  std::vector<std::int16_t> out(kRate);
  Instant now = kStart + kDelay;
  const auto step = std::chrono::nanoseconds(1000000000LL * kBuffer / kRate);
  std::size_t at = 0;
  for (; at < 20 * kBuffer; at += kBuffer, now += step) {
    renderer.render(timeline.view(), now, out.data() + at, kBuffer);
  }
  std::array<std::uint16_t, NoteTimeline::kAhead> tone{};
  for (std::size_t i = 30; i < 130; ++i) tone[i] = kA4;  // begins before where the sound is
  timeline.publish(0, kStart, tone);
  for (; at + kBuffer <= out.size(); at += kBuffer, now += step) {
    renderer.render(timeline.view(), now, out.data() + at, kBuffer);
  }
  const auto runs = tones(out);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_GE(runs[0].first, 20 * kBuffer);
  EXPECT_NEAR(static_cast<double>(runs[0].second - runs[0].first + 1), samples_of(100), 3.0);
}

// How a device asks for its buffers (a line of tests/data/speaker_cases.txt, which the
// page's ring is tested on too).
struct DeviceCase {
  std::string name;
  double first_ask_ms = 0;  // after the game clock's tick 0, less the delay
  std::size_t prefill = 1;  // buffers asked for at once at the start
  double stall_at_ms = 0;   // when it asks for nothing a while (0: never)
  double stall_ms = 0;
  double jitter_ms = 0;     // each ask woken up to this much late
  double pace = 1;          // time between asks, in buffers' lengths
};

std::vector<DeviceCase> device_cases() {
  std::ifstream in(LH_SPEAKER_CASES);
  std::vector<DeviceCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    DeviceCase device;
    std::string field;
    std::getline(fields, device.name, '|');
    char bar = 0;
    fields >> device.first_ask_ms >> bar >> device.prefill >> bar >> device.stall_at_ms >> bar >>
        device.stall_ms >> bar >> device.jitter_ms >> bar >> device.pace;
    if (!fields) ADD_FAILURE() << "unreadable case: " << line;
    cases.push_back(device);
  }
  return cases;
}

std::vector<Instant> asks_of(const DeviceCase& device, double seconds) {
  using Ms = std::chrono::duration<double, std::milli>;
  const auto ns = [](double ms) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Ms(ms));
  };
  const auto step = ns(device.pace * 1000.0 * kBuffer / kRate);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> late(0.0, device.jitter_ms);
  std::vector<Instant> asks;
  Instant due = kStart + kDelay + ns(device.first_ask_ms);
  for (std::size_t i = 1; i < device.prefill; ++i) asks.push_back(due);
  bool stalled = false;
  while (static_cast<double>(asks.size() * kBuffer) < seconds * kRate) {
    if (device.stall_ms > 0 && !stalled && due - kStart >= ns(device.stall_at_ms)) {
      due += ns(device.stall_ms);
      stalled = true;
    }
    asks.push_back(due + ns(device.jitter_ms > 0 ? late(random) : 0.0));
    due += step;
  }
  return asks;
}

// Tone A4 from the game clock's first tick, as a tune begins with the game, then A3.
std::array<std::uint16_t, NoteTimeline::kAhead> tune_from(std::uint64_t first) {
  std::array<std::uint16_t, NoteTimeline::kAhead> voices{};
  for (std::size_t i = 0; i < voices.size(); ++i) {
    const std::uint64_t tick = first + i;
    voices[i] = tick < 262 ? kA4 : tick >= 299 && tick < 561 ? kA3 : kSilenceDivisor;
  }
  return voices;
}

void publish_tune(NoteTimeline& timeline, Instant now) {
  publish_at_ticks(timeline, now, tune_from);
}

// However the device comes and goes, each tone is heard whole, once, at its pitch's
// length, with a gap still between the two: the first is waited for when the device
// starts late, a stall is played on from where it stopped and made up in the silence.
TEST(TimelineRenderer, EveryToneIsHeardWholeHoweverTheDeviceAsks) {
  const std::vector<DeviceCase> cases = device_cases();
  ASSERT_GE(cases.size(), 5u);
  for (const DeviceCase& device : cases) {
    SCOPED_TRACE(device.name);
    const auto runs = tones(render_at(publish_tune, asks_of(device, 1.6)));
    ASSERT_EQ(runs.size(), 2u);
    for (const auto& [first, last] : runs) {
      EXPECT_NEAR(static_cast<double>(last - first + 1), samples_of(262), 3.0);
    }
    EXPECT_GE(static_cast<double>(runs[1].first - runs[0].second), samples_of(5));
    if (device.first_ask_ms == 0 && device.stall_ms == 0 && device.pace == 1) {
      // In step, or woken unevenly: the gap as the game clock has it, to within 1 ms
      // and the one step onto the device's average lateness, half the unevenness.
      EXPECT_NEAR(static_cast<double>(runs[1].first - runs[0].second), samples_of(37),
                  kRate / 1000.0 * (1.0 + device.jitter_ms / 2.0));
    }
  }
}

// The audio thread's copy, taken while the game thread publishes again and again: each
// copy it gets is one whole publication, and one it does not get leaves the last.
TEST(NoteTimeline, ACopyTakenWhileTheGamePublishesIsOnePublicationWhole) {
  NoteTimeline timeline;
  const auto publish = [&](std::uint64_t n) {
    std::array<std::uint16_t, NoteTimeline::kAhead> voices{};
    for (std::size_t i = 0; i < voices.size(); ++i) voices[i] = static_cast<std::uint16_t>(n + i);
    timeline.publish(n * 32, kStart, voices);
  };
  publish(0);
  constexpr std::uint64_t kPublications = 20000;
  std::atomic<bool> done{false};
  std::thread game([&] {
    for (std::uint64_t n = 1; n <= kPublications; ++n) publish(n);
    done = true;
  });
  NoteTimeline::View view = timeline.view();
  int torn = 0;
  int copies = 0;
  do {
    copies += timeline.try_view(view) ? 1 : 0;
    const std::uint64_t n = view.first_tick / 32;
    for (std::size_t i = 0; i < NoteTimeline::kAhead; ++i) {
      if (view.voice_at(view.first_tick + i) != static_cast<std::uint16_t>(n + i)) ++torn;
    }
  } while (!done);
  game.join();
  EXPECT_GT(copies, 0);
  EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace lh
