// The volume: full leaves every sample as it is, none silences, and between the wave
// keeps its shape at a smaller height, symmetric about zero.
#include <gtest/gtest.h>

#include <array>

#include "backends/live/sample_gain.h"

namespace lh {
namespace {

TEST(SampleGain, ScalesTheWaveByTheVolume) {
  struct Case {
    double gain;
    std::array<std::int16_t, 5> after;
  };
  const Case cases[] = {
      {1.0, {32767, -32768, 1000, -1000, 0}},
      {1.5, {32767, -32768, 1000, -1000, 0}},  // never louder than the wave itself
      {0.5, {16383, -16384, 500, -500, 0}},
      {0.25, {8191, -8192, 250, -250, 0}},
      {0.0, {0, 0, 0, 0, 0}},
      {-1.0, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gain);
    std::array<std::int16_t, 5> samples = {32767, -32768, 1000, -1000, 0};
    apply_gain(samples.data(), samples.size(), fixed_gain(c.gain));
    EXPECT_EQ(samples, c.after);
  }
}

}  // namespace
}  // namespace lh
