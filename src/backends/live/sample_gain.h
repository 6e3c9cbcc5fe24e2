// The speaker's volume: the PC speaker had no volume control, but players ask for one.
// A gain applied to the rendered samples on their way to the device, after the
// synthesiser, so that the notes, their lengths and the simulator's WAV files stay
// exactly as they are.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lh {

// A gain of 0 .. 1 in fifteen fractional bits, as the audio thread applies it.
using FixedGain = std::int32_t;
constexpr FixedGain kFullGain = 1 << 15;  // unchanged

// The fixed-point gain nearest `gain`, clamped to 0 .. 1.
FixedGain fixed_gain(double gain);

// Scales the samples in place: at kFullGain they stay as they are, at 0 they are silent.
void apply_gain(std::int16_t* samples, std::size_t count, FixedGain gain);

}  // namespace lh
