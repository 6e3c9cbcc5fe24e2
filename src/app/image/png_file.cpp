#include "app/image/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace lh {
namespace {

constexpr int kPaletteBitDepth = 4;  // 16 colours: two pixels a byte
constexpr int kSampleBitDepth = 8;
// The 320 x 200 pictures pack best; a large RGB image (a screenshot) at the usual
// level takes a quarter of the time for a few per cent more bytes.
constexpr int kPaletteCompression = 9;
constexpr int kSampleCompression = 6;

// libpng reports errors by longjmp; the encoder keeps only plain data alive across it.
struct PngOutput {
  std::vector<std::uint8_t>* bytes;  // the file being built
};

void write_png_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
  output->bytes->insert(output->bytes->end(), data, data + length);
}

void flush_png(png_structp /*png*/) {}

std::size_t bytes_per_pixel(PngImage::Kind kind) {
  return kind == PngImage::Kind::rgb ? 3 : 1;
}

// The rows as libpng stores them: palette entries packed two to a byte, left pixel in
// the high half; other kinds as they are.
std::vector<std::uint8_t> stored_rows(const PngImage& image, std::size_t& row_bytes) {
  const auto width = static_cast<std::size_t>(image.width);
  const auto height = static_cast<std::size_t>(image.height);
  if (image.kind != PngImage::Kind::palette16) {
    row_bytes = width * bytes_per_pixel(image.kind);
    return image.samples;
  }
  row_bytes = (width + 1) / 2;
  std::vector<std::uint8_t> packed(row_bytes * height);
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      const auto entry = static_cast<std::uint8_t>(image.samples[y * width + x] & 0xFu);
      packed[y * row_bytes + x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? entry << 4 : entry);
    }
  }
  return packed;
}

// Encodes the rows; false if libpng failed.
bool write_png(png_structp png, png_infop info, const PngImage& image, png_bytepp rows,
               png_colorp colours) {
  if (setjmp(png_jmpbuf(png))) return false;
  const auto width = static_cast<png_uint_32>(image.width);
  const auto height = static_cast<png_uint_32>(image.height);
  switch (image.kind) {
    case PngImage::Kind::palette16:
      png_set_IHDR(png, info, width, height, kPaletteBitDepth, PNG_COLOR_TYPE_PALETTE,
                   PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      png_set_PLTE(png, info, colours, static_cast<int>(image.palette.size()));
      // Flat areas of few colours: unfiltered rows pack best.
      png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
      png_set_compression_level(png, kPaletteCompression);
      break;
    case PngImage::Kind::grey:
    case PngImage::Kind::rgb:
      png_set_IHDR(png, info, width, height, kSampleBitDepth,
                   image.kind == PngImage::Kind::grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB,
                   PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      png_set_compression_level(png, kSampleCompression);
      break;
  }
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

}  // namespace

std::vector<std::uint8_t> encode_png(const PngImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.samples.size() != static_cast<std::size_t>(image.width) *
                                  static_cast<std::size_t>(image.height) *
                                  bytes_per_pixel(image.kind)) {
    throw std::runtime_error("PNG image of the wrong size");
  }
  std::size_t row_bytes = 0;
  std::vector<std::uint8_t> stored = stored_rows(image, row_bytes);
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = stored.data() + y * row_bytes;
  std::array<png_color, 16> colours{};
  for (std::size_t c = 0; c < colours.size(); ++c) {
    colours[c] = {static_cast<png_byte>(image.palette[c] >> 16),
                  static_cast<png_byte>(image.palette[c] >> 8),
                  static_cast<png_byte>(image.palette[c])};
  }

  std::vector<std::uint8_t> bytes;
  PngOutput output{&bytes};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) throw std::runtime_error("cannot start the PNG encoder");
  png_infop info = png_create_info_struct(png);
  bool written = false;
  if (info != nullptr) {
    png_set_write_fn(png, &output, write_png_bytes, flush_png);
    written = write_png(png, info, image, rows.data(), colours.data());
  }
  png_destroy_write_struct(&png, &info);
  if (!written) throw std::runtime_error("the PNG encoder failed");
  return bytes;
}

void write_file_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) {
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
  }
  if (!file) {
    const int error = errno;
    throw std::runtime_error("cannot write " + path + ": " +
                             (error != 0 ? std::strerror(error) : "write failed"));
  }
}

}  // namespace lh
