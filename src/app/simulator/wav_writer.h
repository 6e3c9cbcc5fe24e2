// The speaker output as a WAV file: 16-bit mono PCM behind the standard 44-byte header,
// written as the samples are made.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

namespace lh {

constexpr std::size_t kWavHeaderBytes = 44;
// The header's sizes are 32-bit: the RIFF size counts everything after its first 8
// bytes, so the samples may fill at most 2^32 - 1 - 36 bytes.
constexpr std::uint64_t kMaxWavSamples = (0xFFFFFFFFull - (kWavHeaderBytes - 8)) / 2;

// The RIFF/WAVE header of `sample_count` 16-bit mono samples at `sample_rate` Hz.
// Throws std::length_error beyond kMaxWavSamples.
std::vector<std::uint8_t> wav_header(std::uint32_t sample_rate, std::uint64_t sample_count);

// Writes samples to an open file (not owned) as they come, holding only a small buffer
// whatever the length: the header first, with the sizes patched in at the end. On a
// file that cannot be rewritten (a pipe) the header gives the largest sizes instead,
// which players read as "up to the end of the stream".
class WavStream {
 public:
  WavStream(std::FILE* out, std::uint32_t sample_rate, bool seekable);

  // Each returns false on a write error, with errno set; write also when the samples
  // would pass kMaxWavSamples (EFBIG).
  bool begin();
  bool write(std::span<const std::int16_t> samples);
  bool finish();

  std::uint64_t sample_count() const { return sample_count_; }

 private:
  static constexpr std::size_t kSamplesPerWrite = 4096;  // the buffer, whatever the length

  std::FILE* out_;
  std::uint32_t sample_rate_;       // Hz
  bool seekable_;                   // the header can be rewritten at the end
  std::uint64_t sample_count_ = 0;  // samples written so far
  std::array<std::uint8_t, kSamplesPerWrite * 2> buffer_{};  // little-endian samples
};

}  // namespace lh
