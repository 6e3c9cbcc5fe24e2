#include "app/window/screenshot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/files/whole_file.h"
#include "app/image/picture_png.h"
#include "platform/rgbi_palette.h"

namespace lh {
namespace {

constexpr std::size_t kRgbBytes = 3;
constexpr int kMostNamesInASecond = 99;  // screenshots taken within one second

// The RGB colour of each raster pixel as the display shows it.
std::array<std::uint32_t, kScreenWidth * kScreenHeight> raster_colours(const Picture& picture) {
  std::array<std::uint32_t, kScreenWidth * kScreenHeight> colours{};
  const auto shown = shown_palette(picture);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = kRgbiColours[shown[picture.pixels[i] & 0xFu]];
  }
  return colours;
}

// Where output pixel `at` of `out` samples a source of `in` pixels, as a linear filter
// takes it: between pixels `low` and `low + 1`, `weight` of the way to the second.
struct Tap {
  int low = 0;
  int high = 0;
  double weight = 0;
};

Tap tap(int at, int in, int out) {
  const double centre = (at + 0.5) * in / out - 0.5;
  const double clamped = std::clamp(centre, 0.0, static_cast<double>(in - 1));
  Tap result;
  result.low = static_cast<int>(std::floor(clamped));
  result.high = std::min(result.low + 1, in - 1);
  result.weight = clamped - result.low;
  return result;
}

std::uint8_t channel(std::uint32_t colour, int shift) {
  return static_cast<std::uint8_t>((colour >> shift) & 0xFFu);
}

std::string stamp(const std::tm& time) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%04d%02d%02d-%02d%02d%02d", time.tm_year + 1900,
                time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
  return text.data();
}

}  // namespace

PngImage sharp_image(const Picture& picture, PixelSize size) {
  const auto colours = raster_colours(picture);
  const int factor = prescale_factor(size);
  // The enlarged raster's pixel (x, y) is the raster's (x / factor, y / factor): the
  // taps into it are taps into the raster. Linear filtering is separable: each output
  // row blends two raster rows, then each pixel two columns of that blend.
  std::vector<Tap> across(static_cast<std::size_t>(size.width));
  for (int x = 0; x < size.width; ++x) {
    Tap& side = across[static_cast<std::size_t>(x)];
    side = tap(x, kScreenWidth * factor, size.width);
    side.low /= factor;
    side.high /= factor;
  }
  PngImage image;
  image.kind = PngImage::Kind::rgb;
  image.width = size.width;
  image.height = size.height;
  image.samples.resize(static_cast<std::size_t>(size.width) *
                       static_cast<std::size_t>(size.height) * kRgbBytes);
  std::vector<double> blended(static_cast<std::size_t>(kScreenWidth) * kRgbBytes);
  std::size_t at = 0;
  for (int y = 0; y < size.height; ++y) {
    const Tap down = tap(y, kScreenHeight * factor, size.height);
    const auto* upper = &colours[static_cast<std::size_t>(down.low / factor * kScreenWidth)];
    const auto* lower = &colours[static_cast<std::size_t>(down.high / factor * kScreenWidth)];
    for (std::size_t x = 0; x < static_cast<std::size_t>(kScreenWidth); ++x) {
      for (std::size_t c = 0; c < kRgbBytes; ++c) {
        const int shift = 16 - 8 * static_cast<int>(c);
        blended[x * kRgbBytes + c] =
            channel(upper[x], shift) * (1 - down.weight) + channel(lower[x], shift) * down.weight;
      }
    }
    for (const Tap& side : across) {
      const double* left = &blended[static_cast<std::size_t>(side.low) * kRgbBytes];
      const double* right = &blended[static_cast<std::size_t>(side.high) * kRgbBytes];
      for (std::size_t c = 0; c < kRgbBytes; ++c) {
        const double value = left[c] * (1 - side.weight) + right[c] * side.weight;
        image.samples[at++] = static_cast<std::uint8_t>(std::lround(value));
      }
    }
  }
  return image;
}

ScreenshotFiles save_screenshot(const Picture& picture, const std::string& folder,
                                const std::tm& local_time) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::string base = folder + "/lunar-hopper-" + stamp(local_time);
  const std::vector<std::uint8_t> raw = encode_picture_png(picture);
  const std::vector<std::uint8_t> enlarged = encode_png(sharp_image(picture, kScreenshotSize));
  const auto bytes = [](const std::vector<std::uint8_t>& data) {
    return std::string_view(reinterpret_cast<const char*>(data.data()), data.size());
  };
  // Each file is put in place whole and only where no file is: a name taken meanwhile
  // (another game's screenshot in the same second) moves both on to the next pair.
  for (int count = 1; count <= kMostNamesInASecond; ++count) {
    const std::string name = count == 1 ? base : base + "-" + std::to_string(count);
    const ScreenshotFiles files{name + ".png", name + "-320x200.png"};
    if (std::filesystem::exists(files.picture, error)) continue;
    if (const std::string failed = write_whole_file(files.raw, bytes(raw), false);
        failed == "exists") {
      continue;
    } else if (!failed.empty()) {
      throw std::runtime_error("cannot write " + files.raw + ": " + failed);
    }
    if (const std::string failed = write_whole_file(files.picture, bytes(enlarged), false);
        !failed.empty()) {
      std::filesystem::remove(files.raw, error);
      if (failed == "exists") continue;
      throw std::runtime_error("cannot write " + files.picture + ": " + failed);
    }
    return files;
  }
  throw std::runtime_error("all " + std::to_string(kMostNamesInASecond) + " names of " + base +
                           " are taken");
}

}  // namespace lh
