#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <utility>
#include <vector>

#include "backends/web/web_backend.h"
#include "platform/pc_timer.h"
#include "backends/live/synth.h"

namespace lh {
namespace {

using namespace std::chrono_literals;
using Duration = GameClock::Duration;

// A page on a clock of its own: happenings are scheduled at instants, and a wait
// moves the clock on to its timeout or to the next happening, whichever comes first.
class FakePage final : public WebPage {
 public:
  GameClock::Instant now{std::chrono::hours(1)};

  void at(Duration after_start, PageEvent event) {
    scheduled_.emplace_back(start_ + after_start, std::move(event));
  }
  void key_at(Duration after_start, const char* code, const char* key) {
    PageEvent event;
    event.code = code;
    event.key = key;
    at(after_start, std::move(event));
  }
  void steps_at(Duration after_start, int steps) {
    PageEvent event;
    event.kind = PageEvent::Kind::steps;
    event.steps = steps;
    at(after_start, std::move(event));
  }

  void show(const std::uint8_t* /*rgba*/) override { ++pictures; }
  // Keeps the speaker's samples as the audio output would: a later span replaces an
  // earlier one from its first sample on; an empty one leaves everything as it is.
  void play(std::uint64_t first_sample, const std::int16_t* samples, std::size_t count,
            std::optional<double> now_sample) override {
    spans.push_back({first_sample, count, now_sample});
    if (count == 0) return;
    sound.resize(static_cast<std::size_t>(first_sample));
    sound.insert(sound.end(), samples, samples + count);
  }
  std::optional<PageEvent> next_event() override {
    if (scheduled_.empty() || scheduled_.front().first > now) return std::nullopt;
    PageEvent event = std::move(scheduled_.front().second);
    scheduled_.pop_front();
    return event;
  }
  void wait(Duration timeout) override {
    ++waits;
    const bool forever = timeout == kForever;
    if (!scheduled_.empty() && (forever || scheduled_.front().first <= now + timeout)) {
      now = std::max(now, scheduled_.front().first);
    } else if (forever) {
      stuck = true;  // nothing would ever wake this page
    } else {
      now += timeout;
    }
  }
  void paused_changed(bool paused) override { pause_changes.push_back(paused); }
  void waiting_for_steps(std::uint64_t tick) override { waited_for_steps_at.push_back(tick); }

  int pictures = 0;
  int waits = 0;
  bool stuck = false;
  struct Span {
    std::uint64_t first_sample;
    std::size_t count;
    std::optional<double> now_sample;
  };
  std::vector<Span> spans;
  std::vector<std::int16_t> sound;
  std::vector<bool> pause_changes;
  std::vector<std::uint64_t> waited_for_steps_at;

 private:
  GameClock::Instant start_ = now;
  std::deque<std::pair<GameClock::Instant, PageEvent>> scheduled_;
};

// The services' side of the idle: counts arrivals and playback ticks, and sounds what
// `notes` says for each playback tick (silence beyond).
class FakeServices final : public KeyArrivalPort, public PlaybackPort, public PicturePort {
 public:
  void key_arrival(const KeyPress& key) override { arrivals.push_back(key); }
  void playback_tick() override { ++playback_ticks; }
  std::uint16_t voice_divisor() const override {
    return playback_ticks == 0 ? 0 : note_at(static_cast<std::size_t>(playback_ticks - 1));
  }
  void preview(std::span<std::uint16_t> voices) const override {
    for (std::size_t i = 0; i < voices.size(); ++i) {
      voices[i] = note_at(static_cast<std::size_t>(playback_ticks) + i);
    }
  }
  std::uint16_t note_at(std::size_t tick) const {
    return tick < notes.size() ? notes[tick] : std::uint16_t{0};
  }
  std::vector<std::uint16_t> notes;
  // A picture that changes at every idle point, as in flight.
  void snapshot(Picture& picture) const override { picture.pixels[0] = ++snapshots; }
  mutable std::uint8_t snapshots = 0;

  ServicePorts ports() { return {*this, *this, *this}; }
  std::vector<KeyPress> arrivals;
  int playback_ticks = 0;
};

class WebBackendTest : public ::testing::Test {
 protected:
  WebBackend make_backend(bool test_clock = false) {
    return WebBackend(
        page, {.start_of_day = 12h, .test_clock = test_clock, .now = [this] { return page.now; }});
  }
  // Idles until the clock has moved `ticks` ticks or the page would wait forever.
  void idle_until(WebBackend& backend, std::uint64_t ticks) {
    while (backend.ticks() < ticks && !page.stuck) backend.idle(services.ports());
  }

  FakePage page;
  FakeServices services;
  const Duration tick_length{static_cast<Duration::rep>(clock_tick_start_nanoseconds(1))};
};

TEST_F(WebBackendTest, EachTickComesInRealTimeWithItsPlaybackAndSamples) {
  WebBackend backend = make_backend();
  services.notes.assign(20 * 32, 2712);  // a tone all along: every tick has its samples
  const auto start = page.now;
  idle_until(backend, 10);
  EXPECT_EQ(backend.ticks(), 10u);
  // The clock began part of the way into its first tick: ten ticks end within eleven.
  EXPECT_GT(page.now - start, 9 * tick_length);
  EXPECT_LE(page.now - start, 10 * tick_length);
  EXPECT_EQ(services.playback_ticks, 10 * kPlaybackTicksPerClockTick);
  EXPECT_EQ(page.pictures, 10) << "one picture per idle point";
  // At each idle point the sound from its tick's start through the next tick, and where
  // the game clock stands: within that tick, since the game's work took no time.
  ASSERT_EQ(page.spans.size(), 10u);
  for (std::uint64_t tick = 0; tick < 10; ++tick) {
    SCOPED_TRACE(tick);
    const FakePage::Span& span = page.spans[tick];
    EXPECT_EQ(span.first_sample, tick_start_sample(tick * 32, WebBackend::kSampleRate));
    EXPECT_EQ(span.first_sample + span.count,
              tick_start_sample((tick + 2) * 32, WebBackend::kSampleRate));
    ASSERT_TRUE(span.now_sample.has_value());
    EXPECT_GE(*span.now_sample, static_cast<double>(span.first_sample));
    EXPECT_LT(*span.now_sample,
              static_cast<double>(tick_start_sample((tick + 1) * 32, WebBackend::kSampleRate)));
  }
}

TEST_F(WebBackendTest, TheSoundIsTheSimulatorsAndANoteStartsAtTheTickThatPlaysIt) {
  WebBackend backend = make_backend();
  // Two notes and a rest, then a note "played" at the idle point of tick 5 only.
  services.notes.assign(40, 2712);
  services.notes.resize(70, 1356);
  services.notes.resize(100, 0);
  idle_until(backend, 5);
  const std::uint64_t tick_5 = tick_start_sample(5 * 32, WebBackend::kSampleRate);
  // Handed silence once after the notes, the page holds it up to the end of that span.
  const std::uint64_t rest = tick_start_sample(100, WebBackend::kSampleRate);
  ASSERT_GE(page.sound.size(), tick_5);
  EXPECT_TRUE(std::all_of(page.sound.begin() + static_cast<std::ptrdiff_t>(rest) + 48,
                          page.sound.end(), [](std::int16_t s) { return std::abs(s) < 1000; }))
      << "silence after the notes (the filter's fading tail), as far as anything is known";
  services.notes.resize(5 * 32, 0);
  services.notes.resize(5 * 32 + 50, 1809);
  idle_until(backend, 12);
  ASSERT_GT(page.sound.size(), tick_5);
  EXPECT_GT(page.sound[tick_5], 9000) << "the new note is heard from its tick's start";

  // The samples the output holds for the ticks the clock has left are those the
  // simulator's synthesiser makes of the same playback, sample for sample.
  FakeServices replayed;
  replayed.notes = services.notes;
  Synth synth(WebBackend::kSampleRate);
  std::vector<std::int16_t> expected;
  synth.advance_to_tick(replayed, 12 * 32, &expected);
  page.sound.resize(expected.size());
  EXPECT_EQ(page.sound, expected);
}

// Silence costs nothing once the page has it: the first silent span after a tone is
// handed over (it replaces what the page had of the tone), the next are empty, and the
// next tone's samples come again.
TEST_F(WebBackendTest, SilenceIsHandedOverOnceAfterATone) {
  WebBackend backend = make_backend();
  services.notes.assign(2 * 32, 2712);  // a tone for two ticks, then silence
  idle_until(backend, 8);
  services.notes.resize(8 * 32 + 10, 0);
  services.notes.resize(8 * 32 + 40, 1809);  // a note played at tick 8
  idle_until(backend, 10);
  ASSERT_EQ(page.spans.size(), 10u);
  // The tone, its end, then silence with the filter's fading tail (about 0.1 s) in
  // full spans; then nothing until the note at tick 8, its end and its tail.
  std::size_t full = 0;
  while (full < 8 && page.spans[full].count > 0) ++full;
  EXPECT_GE(full, 3u);
  EXPECT_LE(full, 6u);
  for (std::size_t tick = full; tick < 8; ++tick) EXPECT_EQ(page.spans[tick].count, 0u) << tick;
  for (std::size_t tick = 8; tick < 10; ++tick) EXPECT_GT(page.spans[tick].count, 0u) << tick;
}

TEST_F(WebBackendTest, KeysWithinOneTickEachWakeTheGameWithoutMovingTheClock) {
  WebBackend backend = make_backend();
  idle_until(backend, 3);
  // Three presses 15 ms apart, from just after the third tick came.
  const Duration now = page.now.time_since_epoch() - std::chrono::hours(1);
  page.key_at(now + 5ms, "Numpad4", "ArrowLeft");
  page.key_at(now + 20ms, "Numpad4", "ArrowLeft");
  page.key_at(now + 35ms, "Numpad4", "ArrowLeft");
  for (int i = 0; i < 3; ++i) {
    backend.idle(services.ports());
    EXPECT_EQ(backend.ticks(), 3u) << "arrival " << i;
    ASSERT_EQ(services.arrivals.size(), static_cast<std::size_t>(i + 1));
  }
  EXPECT_EQ(services.arrivals.back().scan, kScanLeft);
  backend.idle(services.ports());
  EXPECT_EQ(backend.ticks(), 4u);
}

// A burst of thousands of key events at once (a stuck key, a script) costs no more
// idle points than the PC's type-ahead buffer could hold: the rest are dropped, as
// the BIOS dropped keys that came while it was full, and the clock moves on.
TEST_F(WebBackendTest, AKeyBurstCostsNoMoreThanTheKeyboardBufferHolds) {
  WebBackend backend = make_backend();
  idle_until(backend, 3);
  const Duration now = page.now.time_since_epoch() - std::chrono::hours(1);
  for (int i = 0; i < 10'000; ++i) page.key_at(now + 1ms, "KeyA", "a");
  const int pictures_before = page.pictures;
  while (backend.ticks() == 3u) backend.idle(services.ports());
  EXPECT_EQ(services.arrivals.size(), KeyTraps::kKeyboardBufferSize);
  EXPECT_EQ(page.pictures - pictures_before, static_cast<int>(KeyTraps::kKeyboardBufferSize) + 1);
}

TEST_F(WebBackendTest, PauseKeyStopsTheClockAndTheNextKeyResumesUnseen) {
  WebBackend backend = make_backend();
  const auto start = page.now;
  page.key_at(1ms, "Pause", "Pause");
  page.key_at(5s, "Space", " ");  // resumes; the game never sees it
  page.key_at(5s + 10ms, "KeyY", "y");
  backend.idle(services.ports());  // the pause, the resuming key, then the Y
  EXPECT_EQ(page.pause_changes, std::vector<bool>({true, false}));
  EXPECT_FALSE(backend.paused());
  EXPECT_EQ(backend.ticks(), 0u) << "the clock stood still";
  ASSERT_EQ(services.arrivals.size(), 1u);
  EXPECT_EQ(services.arrivals[0].character, 'y');
  idle_until(backend, 3);
  // The ticks after the pause keep their pace, shifted by it: no burst to catch up.
  EXPECT_GT(page.now - start, 5s + 2 * tick_length);
  EXPECT_LE(page.now - start, 5s + 3 * tick_length);
}

TEST_F(WebBackendTest, AHiddenTabPausesUntilAKeyAfterItIsShownAgain) {
  WebBackend backend = make_backend();
  const auto start = page.now;
  PageEvent hidden;
  hidden.kind = PageEvent::Kind::hidden;
  PageEvent shown;
  shown.kind = PageEvent::Kind::shown;
  page.at(10ms, hidden);
  page.at(2s, shown);
  page.key_at(3s, "ShiftLeft", "Shift");  // a Shift key alone does not resume
  page.key_at(4s, "KeyA", "a");           // this one does, unseen
  backend.idle(services.ports());
  EXPECT_EQ(page.pause_changes, std::vector<bool>({true, false}));
  EXPECT_EQ(backend.ticks(), 1u);
  EXPECT_GE(page.now - start, 4s);
  EXPECT_TRUE(services.arrivals.empty());
}

// The test clock paces the moves only: keys arrive as everywhere, each on its own.
TEST_F(WebBackendTest, OnTheTestClockTicksComeOnlyWithSteps) {
  WebBackend backend = make_backend(/*test_clock=*/true);
  page.steps_at(1s, 2);
  page.key_at(2s, "Numpad8", "ArrowUp");
  page.key_at(2s, "Numpad6", "ArrowRight");
  page.steps_at(3s, 1);
  idle_until(backend, 2);
  EXPECT_EQ(page.waited_for_steps_at, std::vector<std::uint64_t>({0}));
  EXPECT_TRUE(services.arrivals.empty());
  for (const std::uint8_t scan : {kScanUp, kScanRight}) {
    backend.idle(services.ports());
    EXPECT_EQ(backend.ticks(), 2u);
    ASSERT_FALSE(services.arrivals.empty());
    EXPECT_EQ(services.arrivals.back().scan, scan);
  }
  backend.idle(services.ports());
  EXPECT_EQ(backend.ticks(), 3u);
  EXPECT_EQ(page.waited_for_steps_at, std::vector<std::uint64_t>({0, 2}));
}

}  // namespace
}  // namespace lh
