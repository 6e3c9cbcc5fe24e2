// The speaker output as a WAV file: 16-bit mono PCM behind the standard 44-byte header.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

namespace lh {

constexpr std::size_t kWavHeaderBytes = 44;

// The RIFF/WAVE header of `sample_count` 16-bit mono samples at `sample_rate` Hz.
std::vector<std::uint8_t> wav_header(std::uint32_t sample_rate, std::size_t sample_count);

// Writes header and samples (little-endian) to an open file; false on a write error.
bool write_wav(std::FILE* out, std::uint32_t sample_rate, std::span<const std::int16_t> samples);

}  // namespace lh
