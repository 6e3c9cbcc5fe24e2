// The sound file: a standard 44-byte PCM header that agrees with the samples behind it,
// however the samples came.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/simulator/wav_writer.h"

namespace lh {
namespace {

// Streams samples through WavStream into a temporary file or a pipe, reads all the bytes back and
// checks them against the layout of a WAV file. The helper written makes the whole round trip, in
// the order begin, write for each piece, finish; the small readers then take numbers and tags out
// of the bytes at fixed offsets. The header must hold exact sizes where the stream is opened with
// true, and the largest sizes on the pipe, where it is opened with false.
std::uint32_t u32_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
         std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

// The low byte comes first: 0x0F then 0x27 gives 0x270F, which is 9999.
std::uint16_t u16_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::string tag_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::string(bytes.begin() + static_cast<long>(at),
                     bytes.begin() + static_cast<long>(at) + 4);
}

// Reads from the current position to the end and closes the file, so the caller must rewind first
// and not use the file afterwards.
std::vector<std::uint8_t> all_of(std::FILE* file) {
  std::vector<std::uint8_t> bytes;
  for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
  std::fclose(file);
  return bytes;
}

// The file of the samples, streamed in pieces of `piece` samples.
std::vector<std::uint8_t> written(const std::vector<std::int16_t>& samples,
                                  std::size_t piece = 1000) {
  std::FILE* file = std::tmpfile();
  WavStream stream(file, 48000, true);
  EXPECT_TRUE(stream.begin());
  for (std::size_t start = 0; start < samples.size(); start += piece) {
    // The last piece may be shorter: 10000 samples in pieces of 82 leave 78 for the end. With no
    // samples the loop does not run, and begin and finish alone make the file.
    const std::size_t count = std::min(piece, samples.size() - start);
    EXPECT_TRUE(stream.write(std::span(samples).subspan(start, count)));
  }
  EXPECT_TRUE(stream.finish());
  EXPECT_EQ(stream.sample_count(), samples.size());
  std::rewind(file);
  return all_of(file);
}

TEST(WavFile, HeaderDescribes48000HzSixteenBitMono) {
  const std::vector<std::uint8_t> bytes = written({0, 1, -2, 32767, -32768});
  ASSERT_EQ(bytes.size(), 44u + 10u);
  EXPECT_EQ(tag_at(bytes, 0), "RIFF");
  // The RIFF size leaves out the tag and the size field themselves, 8 bytes: 54 - 8 = 46 here.
  EXPECT_EQ(u32_at(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(tag_at(bytes, 8), "WAVE");
  EXPECT_EQ(tag_at(bytes, 12), "fmt ");
  EXPECT_EQ(u32_at(bytes, 16), 16u);
  EXPECT_EQ(u16_at(bytes, 20), 1);  // PCM
  EXPECT_EQ(u16_at(bytes, 22), 1);  // mono
  EXPECT_EQ(u32_at(bytes, 24), 48000u);
  EXPECT_EQ(u32_at(bytes, 28), 96000u);  // bytes per second
  EXPECT_EQ(u16_at(bytes, 32), 2);       // bytes per frame
  EXPECT_EQ(u16_at(bytes, 34), 16);
  EXPECT_EQ(tag_at(bytes, 36), "data");
  EXPECT_EQ(u32_at(bytes, 40), 10u);
  // Little-endian samples, in order.
  const std::vector<std::uint8_t> data(bytes.begin() + 44, bytes.end());
  // In two's complement -2 is 0xFFFE, stored as FE FF, and -32768 is 0x8000, stored as 00 80.
  EXPECT_EQ(data, (std::vector<std::uint8_t>{0, 0, 1, 0, 0xFE, 0xFF, 0xFF, 0x7F, 0x00, 0x80}));
}

TEST(WavFile, LongOutputInPiecesOfAnySize) {
  std::vector<std::int16_t> samples(10000);
  // Each sample holds its own index, so a lost, repeated or misplaced sample changes the bytes.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i);
  const std::vector<std::uint8_t> whole = written(samples, samples.size());
  ASSERT_EQ(whole.size(), 44u + 20000u);
  EXPECT_EQ(u32_at(whole, 4), whole.size() - 8);
  EXPECT_EQ(u32_at(whole, 40), 20000u);
  EXPECT_EQ(u16_at(whole, 44 + 2 * 9999), 9999);
  EXPECT_EQ(u16_at(whole, 44 + 2 * 4096), 4096);  // past the stream's own buffer
  for (const std::size_t piece : {1u, 82u, 2637u, 4097u}) {
    SCOPED_TRACE(piece);
    EXPECT_EQ(written(samples, piece), whole);
  }
}

TEST(WavFile, OnAPipeTheHeaderGivesTheLargestSizes) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::FILE* in = ::fdopen(ends[0], "rb");
  std::FILE* out = ::fdopen(ends[1], "wb");
  WavStream stream(out, 48000, false);
  const std::vector<std::int16_t> samples{1, -1, 7};
  EXPECT_TRUE(stream.begin());
  EXPECT_TRUE(stream.write(samples));
  EXPECT_TRUE(stream.finish());
  // Closing the write end lets the reader meet the end of the pipe; while it stayed open, all_of
  // would wait for more. The 50 bytes fit in the pipe, so writing them before anyone reads does
  // not block.
  std::fclose(out);
  const std::vector<std::uint8_t> bytes = all_of(in);
  ASSERT_EQ(bytes.size(), 44u + 6u);
  EXPECT_EQ(u32_at(bytes, 4), 0xFFFFFFFFu - 1);  // 36 + the largest even data size
  EXPECT_EQ(u32_at(bytes, 40), 2 * kMaxWavSamples);
  EXPECT_EQ(u16_at(bytes, 44 + 4), 7);
}

TEST(WavFile, TheHeaderRefusesMoreThanFourGibibytes) {
  // The limit itself is accepted. One sample more would make the RIFF size 36 + 4294967260 = 2^32,
  // which no longer fits its 32-bit field.
  EXPECT_EQ(wav_header(48000, kMaxWavSamples).size(), 44u);
  EXPECT_THROW(wav_header(48000, kMaxWavSamples + 1), std::length_error);
}

TEST(WavFile, SilenceIsAHeaderAlone) {
  const std::vector<std::uint8_t> bytes = written({});
  ASSERT_EQ(bytes.size(), 44u);
  EXPECT_EQ(u32_at(bytes, 4), 36u);
  EXPECT_EQ(u32_at(bytes, 40), 0u);
}

}  // namespace
}  // namespace lh
