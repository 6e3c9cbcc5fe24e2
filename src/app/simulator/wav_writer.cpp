/*
 * Builds the header of a 16-bit mono PCM WAV file and streams samples behind it. begin must come
 * first, since it puts the header at the start of the file; each write then appends samples and
 * adds to the count, from which finish corrects the two size fields. On a seekable file the sizes
 * start as those of an empty recording; otherwise they are set to the maximum and stay so.
 */
#include "app/simulator/wav_writer.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string_view>

namespace lh {
namespace {

constexpr std::uint16_t kPcmFormat = 1;
constexpr std::uint16_t kMonoChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint16_t kBytesPerSample = kBitsPerSample / 8;
constexpr std::uint32_t kFormatChunkBytes = 16;
constexpr long kRiffSizeOffset = 4;   // where the RIFF chunk's size is
constexpr long kDataSizeOffset = 40;  // where the data chunk's size is

void put_tag(std::vector<std::uint8_t>& out, std::string_view tag) {
  out.insert(out.end(), tag.begin(), tag.end());
}

// Low byte first, as RIFF wants, whatever the machine's own byte order: 0x1234 goes out as 34 12.
void put_u16(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

std::vector<std::uint8_t> wav_header(std::uint32_t sample_rate, std::uint64_t sample_count) {
  if (sample_count > kMaxWavSamples) {
    throw std::length_error("speaker output too long for a WAV file");
  }
  // Taken in 64 bits: at the limit of 2147483629 samples this is 4294967258, and the RIFF size, 36
  // more, still fits its 32-bit field.
  const std::uint64_t data_bytes = sample_count * kBytesPerSample;
  std::vector<std::uint8_t> header;
  header.reserve(kWavHeaderBytes);
  put_tag(header, "RIFF");
  put_u32(header, static_cast<std::uint32_t>(data_bytes + kWavHeaderBytes - 8));
  put_tag(header, "WAVE");
  put_tag(header, "fmt ");
  put_u32(header, kFormatChunkBytes);
  put_u16(header, kPcmFormat);
  put_u16(header, kMonoChannels);
  put_u32(header, sample_rate);
  put_u32(header, sample_rate * kMonoChannels * kBytesPerSample);  // bytes per second
  put_u16(header, kMonoChannels * kBytesPerSample);                // bytes per frame
  put_u16(header, kBitsPerSample);
  put_tag(header, "data");
  put_u32(header, static_cast<std::uint32_t>(data_bytes));
  return header;
}

WavStream::WavStream(std::FILE* out, std::uint32_t sample_rate, bool seekable)
    : out_(out), sample_rate_(sample_rate), seekable_(seekable) {}

bool WavStream::begin() {
  const std::vector<std::uint8_t> header = wav_header(sample_rate_, seekable_ ? 0 : kMaxWavSamples);
  return std::fwrite(header.data(), 1, header.size(), out_) == header.size();
}

bool WavStream::write(std::span<const std::int16_t> samples) {
  // The count never passes the limit, so this subtraction cannot wrap, where a sum might. A span
  // too long is refused before a byte of it is written.
  if (samples.size() > kMaxWavSamples - sample_count_) {
    errno = EFBIG;
    return false;
  }
  for (std::size_t start = 0; start < samples.size(); start += kSamplesPerWrite) {
    const std::size_t count = std::min(kSamplesPerWrite, samples.size() - start);
    for (std::size_t i = 0; i < count; ++i) {
      // The unsigned type keeps the two's complement bits: -2 becomes 0xFFFE and is stored as FE
      // FF.
      const auto bits = static_cast<std::uint16_t>(samples[start + i]);
      buffer_[2 * i] = static_cast<std::uint8_t>(bits);
      buffer_[2 * i + 1] = static_cast<std::uint8_t>(bits >> 8);
    }
    const std::size_t bytes = count * kBytesPerSample;
    if (std::fwrite(buffer_.data(), 1, bytes, out_) != bytes) return false;
  }
  // Counted after the last block, so a failed write leaves the count as it was, though some blocks
  // may have gone out.
  sample_count_ += samples.size();
  return true;
}

bool WavStream::finish() {
  if (!seekable_) return std::fflush(out_) == 0;
  const std::vector<std::uint8_t> header = wav_header(sample_rate_, sample_count_);
  // The two sizes, each where the header keeps it; then back to the end.
  for (const long at : {kRiffSizeOffset, kDataSizeOffset}) {
    if (std::fseek(out_, at, SEEK_SET) != 0 || std::fwrite(header.data() + at, 1, 4, out_) != 4) {
      return false;
    }
  }
  return std::fseek(out_, 0, SEEK_END) == 0 && std::fflush(out_) == 0;
}

}  // namespace lh
