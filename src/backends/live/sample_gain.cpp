/*
 * Converts a volume to a fixed-point factor and scales 16-bit samples by it in integer arithmetic.
 */
#include "backends/live/sample_gain.h"

#include <algorithm>
#include <cmath>

namespace lh {

FixedGain fixed_gain(double gain) {
  return static_cast<FixedGain>(std::lround(std::clamp(gain, 0.0, 1.0) * kFullGain));
}

void apply_gain(std::int16_t* samples, std::size_t count, FixedGain gain) {
  if (gain >= kFullGain) return;
  for (std::size_t i = 0; i < count; ++i) {
    // Division truncates towards zero: at gain 16384, -3 becomes -1.
    samples[i] = static_cast<std::int16_t>((std::int32_t{samples[i]} * gain) / kFullGain);
  }
}

}  // namespace lh
