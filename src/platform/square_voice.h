// The PC speaker's one voice as samples: a band-limited square wave at
// 1193180 / divisor Hz, or silence, at any device rate. Whoever renders the note
// timeline sets the divisor at the sample where each playback tick begins.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numbers>

#include "platform/music_player.h"
#include "platform/pc_timer.h"

namespace lh {
namespace voice_detail {

inline constexpr auto kVoiceClockHz =
    static_cast<double>(kVoiceDivisorBaseHz);             // what divisors count
inline constexpr double kVoicePeakLevel = 0.3 * 32767.0;  // a modest 30 % of full scale
inline constexpr double kDcBlockerCutoffHz = 5.0;         // below the lowest note (65 Hz)
inline constexpr double kDenormalFloor = 1e-6;  // decayed filter state is cleared below this

// PolyBLEP residual of a unit rising step at phase 0 of a cycle advancing by
// `increment` (1 / increment given as `per_increment`) per sample: it smooths the
// step over the sample before and after it, so that the harmonics above half the
// sample rate do not fold back into audible tones.
inline double poly_blep(double phase, double increment, double per_increment) {
  if (phase < increment) {
    const double x = phase * per_increment;
    return x + x - x * x - 1.0;
  }
  if (phase > 1.0 - increment) {
    const double x = (phase - 1.0) * per_increment;
    return x * x + x + x + 1.0;
  }
  return 0.0;
}

}  // namespace voice_detail

// A DC blocker after the wave keeps the output centred.
class SquareVoice {
 public:
  explicit SquareVoice(std::uint32_t sample_rate)
      : sample_rate_(static_cast<double>(sample_rate)),
        dc_pole_(1.0 - 2.0 * std::numbers::pi * voice_detail::kDcBlockerCutoffHz / sample_rate_) {}

  void set_divisor(std::uint16_t divisor) {
    if (divisor == divisor_) {
      return;
    }
    divisor_ = divisor;
    const double hz = divisor == 0 ? 0.0 : voice_detail::kVoiceClockHz / divisor;
    // Divisor 18 (66 kHz), anything else above half the sample rate, and a stopped
    // player are silence.
    if (divisor == 0 || divisor == kSilenceDivisor || hz >= sample_rate_ / 2.0) {
      increment_ = 0.0;
      return;
    }
    if (increment_ == 0.0) {
      // A tone after silence begins at once on the high half of its cycle.
      phase_ = 0.0;
      fresh_start_ = true;
    }
    increment_ = hz / sample_rate_;  // a legato change of pitch keeps the phase
    per_increment_ = 1.0 / increment_;
  }

  void render(std::int16_t* out, std::size_t n) {
    if (n == 0) {
      return;
    }
    if (increment_ == 0.0 && last_input_ == 0.0 && last_output_ == 0.0) {
      std::fill(out, out + n, std::int16_t{0});  // silence with the filter at rest
      return;
    }
    // The loop keeps its state in locals so that it stays in registers.
    const double increment = increment_;
    const double per_increment = per_increment_;
    const double dc_pole = dc_pole_;
    double phase = phase_;
    double last_input = last_input_;
    double last_output = last_output_;
    std::size_t i = 0;
    if (fresh_start_ && increment > 0.0) {
      // No rising edge to smooth at the very first sample: it rises from silence.
      out[i++] = filtered(voice_detail::kVoicePeakLevel, last_input, last_output, dc_pole);
      phase += increment;
      fresh_start_ = false;
    }
    if (increment == 0.0) {
      for (; i < n; ++i) {
        out[i] = filtered(0.0, last_input, last_output, dc_pole);  // the filter's tail
      }
    }
    for (; i < n; ++i) {
      const bool high = phase < 0.5;
      const double falling = high ? phase + 0.5 : phase - 0.5;
      const double level = (high ? 1.0 : -1.0) +
                           voice_detail::poly_blep(phase, increment, per_increment) -
                           voice_detail::poly_blep(falling, increment, per_increment);
      phase += increment;
      if (phase >= 1.0) {
        phase -= 1.0;  // the increment stays below one half: one wrap at most
      }
      out[i] = filtered(level * voice_detail::kVoicePeakLevel, last_input, last_output, dc_pole);
    }
    phase_ = phase;
    last_input_ = last_input;
    last_output_ = last_output;
  }

  // Silent, with the filter's tail below half a step: every sample it makes from here
  // on is 0 until a tone (the tail only fades).
  bool quiet() const {
    return increment_ == 0.0 && last_input_ == 0.0 && last_output_ < 0.5 && last_output_ > -0.5;
  }

  // Samples skipped without output: the filter rests, the cycle continues.
  void skip() {
    last_input_ = 0.0;
    last_output_ = 0.0;
  }

 private:
  // One step of the DC blocker, rounded to a sample.
  static std::int16_t filtered(double input, double& last_input, double& last_output,
                               double dc_pole) {
    double output = input - last_input + dc_pole * last_output;
    if (output < voice_detail::kDenormalFloor && output > -voice_detail::kDenormalFloor) {
      output = 0.0;
    }
    last_input = input;
    last_output = output;
    const double clamped = std::clamp(output, -32768.0, 32767.0);
    return static_cast<std::int16_t>(clamped < 0.0 ? clamped - 0.5 : clamped + 0.5);
  }

  double sample_rate_;          // Hz of the device
  double dc_pole_;              // one-pole DC blocker coefficient for the cutoff
  std::uint16_t divisor_ = 0;   // the divisor the voice was last set to
  double increment_ = 0.0;      // cycles per sample; 0 while silent
  double per_increment_ = 0.0;  // 1 / increment_, to spare a division per edge
  double phase_ = 0.0;          // position within the cycle, 0..1 (high half first)
  bool fresh_start_ = false;    // the first sample after silence: no edge to smooth
  double last_input_ = 0.0;     // DC blocker memory
  double last_output_ = 0.0;    // DC blocker memory
};

}  // namespace lh
