// The synthesiser: where each playback tick falls among the samples, the rendered
// square wave (its pitch, its level, its band limit) and the silence after the music.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "platform/music_fakes.h"
#include "backends/live/synth.h"

namespace lh {
namespace {

using test::PlayerRig;

constexpr std::uint32_t kRates[] = {44100, 48000};
constexpr double kFullScale = 32767.0;
constexpr double kPeak = 0.3 * kFullScale;  // the voice's modest level

// First sample of playback tick `tick`: it starts at tick * 2048 / 1193182 s.
std::size_t tick_sample(std::uint64_t tick, std::uint32_t rate) {
  return static_cast<std::size_t>(tick * 2048 * rate / 1193182);
}

std::vector<std::int16_t> render_samples(Synth& synth, PlaybackPort& playback, std::size_t n) {
  std::vector<std::int16_t> out(n);
  synth.render(playback, out.data(), n);
  return out;
}

// Pitch from the rising edges in samples [from, to): a rise counts when the wave
// goes from below -peak/4 to above +peak/4, so the quiet tail after a tone never does.
double measured_hz(const std::vector<std::int16_t>& x, std::size_t from, std::size_t to,
                   std::uint32_t rate) {
  constexpr double kHysteresis = kPeak / 4;
  std::size_t first = 0;
  std::size_t last = 0;
  int rises = 0;
  bool low = false;
  for (std::size_t i = from; i < to; ++i) {
    if (x[i] < -kHysteresis) {
      low = true;
    } else if (low && x[i] > kHysteresis) {
      low = false;
      if (rises == 0) {
        first = i;
      }
      last = i;
      ++rises;
    }
  }
  if (rises < 2) {
    return 0.0;
  }
  return rate * (rises - 1.0) / static_cast<double>(last - first);
}

// Amplitude of the component at `hz` over samples [from, from + n) (Goertzel).
double amplitude_at(const std::vector<std::int16_t>& x, std::size_t from, std::size_t n, double hz,
                    std::uint32_t rate) {
  const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / rate);
  double s1 = 0.0;
  double s2 = 0.0;
  for (std::size_t i = from; i < from + n; ++i) {
    const double s0 = x[i] + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return 2.0 * std::sqrt(s1 * s1 + s2 * s2 - coefficient * s1 * s2) / static_cast<double>(n);
}

TEST(Synth, EveryEntryLastsExactlyItsTicksInSamples) {
  struct Case {
    const char* music;
    std::vector<std::pair<std::uint64_t, std::uint16_t>> changes;  // (tick, voice from then)
  };
  const std::vector<Case> cases = {
      {"MB O1 T255 ML E2 C1", {{0, 7231}, {282, 9108}, {846, 0}}},
      {"MB MN T255 O1 A8 A8", {{0, 5423}, {61, 18}, {68, 5423}, {129, 18}, {136, 0}}},
  };
  for (const Case& c : cases) {
    for (std::uint32_t rate : kRates) {
      SCOPED_TRACE(testing::Message() << c.music << " at " << rate << " Hz");
      PlayerRig rig;
      rig.player.play(c.music);
      Synth synth(rate);
      // One sample at a time: the voice after each sample is the one it sounds.
      std::vector<std::pair<std::size_t, std::uint16_t>> seen;
      std::int16_t sample = 0;
      const std::size_t total = tick_sample(c.changes.back().first, rate) + 100;
      for (std::size_t i = 0; i < total; ++i) {
        synth.render(rig.player, &sample, 1);
        const std::uint16_t voice = rig.player.voice_divisor();
        if (seen.empty() || seen.back().second != voice) {
          seen.emplace_back(i, voice);
        }
      }
      std::vector<std::pair<std::size_t, std::uint16_t>> expected;
      for (const auto& [tick, voice] : c.changes) {
        expected.emplace_back(tick_sample(tick, rate), voice);
      }
      EXPECT_EQ(seen, expected);
    }
  }
}

TEST(Synth, TonesSoundAtTheirPitchAndStopOnTheirLastTick) {
  for (std::uint32_t rate : kRates) {
    SCOPED_TRACE(rate);
    PlayerRig rig;
    rig.player.play("MB O1 T255 ML E2 C1");  // 165 Hz for 282 ticks, 131 Hz for 564
    Synth synth(rate);
    const std::vector<std::int16_t> x = render_samples(synth, rig.player, 2 * rate);
    const std::size_t c_start = tick_sample(282, rate);
    const std::size_t end = tick_sample(846, rate);
    const std::size_t settle = rate / 100;  // skip 10 ms around each change of pitch

    EXPECT_GT(std::abs(x[0]), kPeak / 2) << "the tone sounds from its first sample";
    EXPECT_NEAR(measured_hz(x, settle, c_start - settle, rate), 1193180.0 / 7231, 0.3);
    EXPECT_NEAR(measured_hz(x, c_start + settle, end - settle, rate), 1193180.0 / 9108, 0.3);

    // Loud up to the end of the last entry (within a half cycle), quiet from it.
    const std::size_t half_cycle = rate / 131 / 2 + 1;
    bool loud_before_end = false;
    for (std::size_t i = end - half_cycle; i < end; ++i) {
      loud_before_end = loud_before_end || std::abs(x[i]) > kPeak / 2;
    }
    EXPECT_TRUE(loud_before_end);
    for (std::size_t i = end; i < x.size(); ++i) {
      ASSERT_LT(std::abs(x[i]), kPeak / 8) << "sample " << i;
    }
    // The DC blocker's tail dies away to true silence within half a second.
    for (std::size_t i = end + rate / 2; i < x.size(); ++i) {
      ASSERT_EQ(x[i], 0) << "sample " << i;
    }
    EXPECT_EQ(rig.player.voice_divisor(), 0);
    EXPECT_FALSE(rig.player.playback_running());
  }
}

TEST(Synth, HighestOctaveIsBandLimitedAtAModestLevel) {
  for (std::uint32_t rate : kRates) {
    SCOPED_TRACE(rate);
    PlayerRig rig;
    rig.player.play("MB ML T32 O6 B1");  // 7902 Hz: divisor 150, 7954.5 Hz, 7.7 s
    Synth synth(rate);
    const std::vector<std::int16_t> x = render_samples(synth, rig.player, rate);
    const double hz = 1193180.0 / 150;
    EXPECT_NEAR(measured_hz(x, 100, x.size(), rate), hz, 1.0);

    const std::size_t from = rate / 10;
    const std::size_t n = rate / 2;
    const double fundamental = amplitude_at(x, from, n, hz, rate);
    // A plain square wave's odd harmonics fold back below half the sample rate at
    // 1/h of the fundamental (-14 dB for the fifth); band-limited, every audible
    // fold-back stays far below it.
    for (int harmonic = 3; harmonic <= 15; harmonic += 2) {
      double alias = std::fmod(harmonic * hz, static_cast<double>(rate));
      alias = std::min(alias, rate - alias);
      if (harmonic * hz < rate / 2.0 || alias > 16000.0) {
        continue;
      }
      SCOPED_TRACE(testing::Message() << "harmonic " << harmonic << " folds to " << alias << " Hz");
      EXPECT_LT(amplitude_at(x, from, n, alias, rate), fundamental / 56.0);  // -35 dB
    }
    int peak = 0;
    for (std::int16_t v : x) {
      peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    EXPECT_GT(peak, 0.25 * kFullScale);
    EXPECT_LT(peak, 0.35 * kFullScale);
  }
}

TEST(Synth, AdvanceRunsTheSameTicksWithOrWithoutSamples) {
  constexpr std::uint32_t rate = 48000;
  PlayerRig quiet;
  PlayerRig heard;
  const char* music = "MB MN T255 O1 A8 A8 P8 O3 C4. D8";
  quiet.player.play(music);
  heard.player.play(music);
  Synth quiet_synth(rate);
  Synth heard_synth(rate);
  std::vector<std::int16_t> samples;
  for (std::uint64_t clock_tick = 1; clock_tick <= 40; ++clock_tick) {
    SCOPED_TRACE(clock_tick);
    const std::uint64_t tick = 32 * clock_tick;
    quiet_synth.advance_to_tick(quiet.player, tick, nullptr);
    heard_synth.advance_to_tick(heard.player, tick, &samples);
    EXPECT_EQ(quiet_synth.playback_ticks_run(), tick);
    EXPECT_EQ(heard_synth.playback_ticks_run(), tick);
    EXPECT_EQ(samples.size(), tick_sample(tick, rate));
    EXPECT_EQ(quiet.player.voice_divisor(), heard.player.voice_divisor());
    EXPECT_EQ(quiet.player.queued_entries(), heard.player.queued_entries());
  }
  EXPECT_FALSE(heard.player.playback_running());
}

TEST(Synth, SamplePositionsDoNotDriftOverHours) {
  constexpr std::uint32_t rate = 44100;
  PlayerRig rig;
  Synth synth(rate);
  constexpr std::uint64_t kFourHoursOfTicks = 4 * 3600 * 1193182ull / 2048;
  synth.advance_to_tick(rig.player, kFourHoursOfTicks, nullptr);
  rig.player.play("MB ML O4 T120 A");
  std::vector<std::int16_t> out;
  synth.advance_to_tick(rig.player, kFourHoursOfTicks + 600, &out);
  EXPECT_EQ(out.size(),
            tick_sample(kFourHoursOfTicks + 600, rate) - tick_sample(kFourHoursOfTicks, rate));
  EXPECT_NEAR(measured_hz(out, 0, out.size(), rate), 1193180.0 / 677, 1.0);
}

}  // namespace
}  // namespace lh
