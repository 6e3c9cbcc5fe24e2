#include "backends/window/picture_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace lh {

namespace {

constexpr std::uint32_t kBlack = kOpaque;
constexpr int kWeightOne = 128;  // blend weights are in 128ths: 255 x 128 fits 16 bits
constexpr int kCrtRowsForGap = 2;  // window rows a raster row needs before it has a gap
constexpr int kCrtGapShare = 3;    // a third of a raster row's window rows is its gap

constexpr int kWeightBits = 7;

// Byte by byte (each pixel's four channels alike, its opaque alpha staying opaque):
// out = (out x keep + other x weight) / 128, keep and weight given for every byte.
void blend_bytes(std::uint32_t* out_pixels, const std::uint32_t* other_pixels,
                 const std::uint8_t* keep, const std::uint8_t* weight, std::size_t pixels) {
  auto* out = reinterpret_cast<std::uint8_t*>(out_pixels);
  const auto* other = reinterpret_cast<const std::uint8_t*>(other_pixels);
  const std::size_t bytes = pixels * sizeof(std::uint32_t);
  for (std::size_t i = 0; i < bytes; ++i) {
    out[i] = static_cast<std::uint8_t>((out[i] * keep[i] + other[i] * weight[i]) >> kWeightBits);
  }
}

// The same with one keep and weight for every byte: out = (a x keep + b x weight) / 128.
void blend_rows(std::uint32_t* out_pixels, const std::uint32_t* a_pixels,
                const std::uint32_t* b_pixels, int weight, std::size_t pixels) {
  auto* out = reinterpret_cast<std::uint8_t*>(out_pixels);
  const auto* a = reinterpret_cast<const std::uint8_t*>(a_pixels);
  const auto* b = reinterpret_cast<const std::uint8_t*>(b_pixels);
  const auto w = static_cast<unsigned>(weight);
  const unsigned keep = kWeightOne - w;
  const std::size_t bytes = pixels * sizeof(std::uint32_t);
  for (std::size_t i = 0; i < bytes; ++i) {
    out[i] = static_cast<std::uint8_t>((a[i] * keep + b[i] * w) >> kWeightBits);
  }
}

// The taps of a linear filter over `sources` raster pixels enlarged `factor` times
// with hard edges, sampled at `length` window pixels' centres (edges clamped), as a
// graphics card's linear filter samples a texture.
template <typename Tap>
std::vector<Tap> linear_taps(int length, int sources, int factor) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(length, 0)));
  const int enlarged = sources * factor;
  for (int i = 0; i < length; ++i) {
    double u = (i + 0.5) * enlarged / length - 0.5;
    u = std::clamp(u, 0.0, static_cast<double>(enlarged - 1));
    const int left = static_cast<int>(std::floor(u));
    const int weight = static_cast<int>(std::lround((u - left) * kWeightOne));
    const int right = std::min(left + 1, enlarged - 1);
    Tap& tap = taps[static_cast<std::size_t>(i)];
    tap.first = left / factor;
    tap.second = right / factor;
    tap.weight = weight;
    if (tap.first == tap.second || weight == 0) {
      tap.second = tap.first;
      tap.weight = 0;
    } else if (weight == kWeightOne) {
      tap.first = tap.second;
      tap.weight = 0;
    }
  }
  return taps;
}

// Hard edges: each window pixel shows the raster pixel it lies in.
template <typename Tap>
std::vector<Tap> nearest_taps(int length, int sources) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(length, 0)));
  for (int i = 0; i < length; ++i) {
    const int source = static_cast<int>(static_cast<long>(i) * sources / length);
    taps[static_cast<std::size_t>(i)].first = source;
    taps[static_cast<std::size_t>(i)].second = source;
  }
  return taps;
}

// The CRT look's rows: each raster row on its share of the window's rows, hard-edged,
// its last third (at least one row) dark.
template <typename Tap>
std::vector<Tap> crt_rows(int length, int sources) {
  std::vector<Tap> taps(static_cast<std::size_t>(length));
  for (int source = 0; source < sources; ++source) {
    const int begin = static_cast<int>(static_cast<long>(source) * length / sources);
    const int end = static_cast<int>(static_cast<long>(source + 1) * length / sources);
    const int gap = std::max(1, (end - begin) / kCrtGapShare);
    for (int i = begin; i < end; ++i) {
      Tap& tap = taps[static_cast<std::size_t>(i)];
      tap.first = source;
      tap.second = source;
      tap.gap = i >= end - gap;
    }
  }
  return taps;
}

void fill(std::uint32_t* from, std::uint32_t* to, std::uint32_t colour) {
  std::fill(from, to, colour);
}

}  // namespace

PixelRect scaled_area(Scaling scaling, PixelSize output) {
  return scaling == Scaling::pixel_perfect ? pixel_perfect_area(output) : picture_area(output);
}

std::uint32_t crt_gap_colour(std::uint32_t colour) {
  return kOpaque | ((colour >> 2) & 0x3F3F3Fu);
}

void PictureScaler::lay_out(Scaling scaling, PixelSize output) {
  scaling_ = scaling;
  output_ = output;
  area_ = scaled_area(scaling, output);
  first_column_ = std::clamp(area_.x, 0, output.width);
  end_column_ = std::clamp(area_.x + area_.width, first_column_, output.width);
  first_row_ = std::clamp(area_.y, 0, output.height);
  end_row_ = std::clamp(area_.y + area_.height, first_row_, output.height);

  const bool crt = scaling == Scaling::crt && area_.height >= kCrtRowsForGap * kScreenHeight;
  const int factor = scaling == Scaling::smooth ? 1 : prescale_factor({area_.width, area_.height});
  std::vector<Tap> columns;
  if (scaling == Scaling::pixel_perfect) {
    columns = nearest_taps<Tap>(area_.width, kScreenWidth);
    row_taps_ = nearest_taps<Tap>(area_.height, kScreenHeight);
  } else {
    columns = linear_taps<Tap>(area_.width, kScreenWidth, factor);
    row_taps_ = crt ? crt_rows<Tap>(area_.height, kScreenHeight)
                    : linear_taps<Tap>(area_.height, kScreenHeight, factor);
  }
  // Only what the window shows of the area.
  column_first_.clear();
  column_second_.clear();
  column_keep_.clear();
  column_weight_.clear();
  columns_blend_ = false;
  for (int x = first_column_; x < end_column_; ++x) {
    const Tap& tap = columns[static_cast<std::size_t>(x - area_.x)];
    column_first_.push_back(tap.first);
    column_second_.push_back(tap.second);
    column_keep_.insert(column_keep_.end(), sizeof(std::uint32_t),
                        static_cast<std::uint8_t>(kWeightOne - tap.weight));
    column_weight_.insert(column_weight_.end(), sizeof(std::uint32_t),
                          static_cast<std::uint8_t>(tap.weight));
    columns_blend_ = columns_blend_ || tap.weight != 0;
  }
  second_row_.resize(column_first_.size());
  row_taps_.erase(row_taps_.begin(), row_taps_.begin() + (first_row_ - area_.y));
  row_taps_.resize(static_cast<std::size_t>(end_row_ - first_row_));
}

const std::vector<std::uint32_t>& PictureScaler::scaled_row(const PictureColours& colours,
                                                            int source) {
  for (int slot = 0; slot < 2; ++slot) {
    if (rows_[slot].source != source) continue;
    next_slot_ = 1 - slot;  // keep it while the other is replaced
    return rows_[slot].pixels;
  }
  ScaledRow& row = rows_[next_slot_];
  next_slot_ = 1 - next_slot_;
  row.source = source;
  const std::size_t visible = column_first_.size();
  row.pixels.resize(visible);
  const std::uint32_t* raster = colours.data() + static_cast<std::ptrdiff_t>(source) * kScreenWidth;
  for (std::size_t x = 0; x < visible; ++x) row.pixels[x] = raster[column_first_[x]];
  if (columns_blend_) {
    for (std::size_t x = 0; x < visible; ++x) second_row_[x] = raster[column_second_[x]];
    blend_bytes(row.pixels.data(), second_row_.data(), column_keep_.data(), column_weight_.data(),
                visible);
  }
  return row.pixels;
}

void PictureScaler::draw(const PictureColours& colours, Scaling scaling, const WindowPixels& out) {
  if (out.size.width <= 0 || out.size.height <= 0) return;
  if (scaling != scaling_ || out.size.width != output_.width || out.size.height != output_.height) {
    lay_out(scaling, out.size);
  }
  for (ScaledRow& row : rows_) row.source = -1;  // a new picture

  const auto visible = static_cast<std::size_t>(end_column_ - first_column_);
  const std::uint32_t* previous = nullptr;  // the last row drawn with the picture ..
  Tap previous_tap;                         // .. and its tap
  for (int y = 0; y < out.size.height; ++y) {
    std::uint32_t* row = out.pixels + static_cast<std::ptrdiff_t>(y) * out.pitch_pixels;
    if (y < first_row_ || y >= end_row_) {
      fill(row, row + out.size.width, kBlack);
      continue;
    }
    const Tap& tap = row_taps_[static_cast<std::size_t>(y - first_row_)];
    if (previous != nullptr && tap == previous_tap) {
      std::memcpy(row, previous, static_cast<std::size_t>(out.size.width) * sizeof(std::uint32_t));
      previous = row;
      continue;
    }
    fill(row, row + first_column_, kBlack);
    fill(row + end_column_, row + out.size.width, kBlack);
    std::uint32_t* picture = row + first_column_;
    const std::vector<std::uint32_t>& upper = scaled_row(colours, tap.first);
    if (tap.weight != 0) {
      const std::vector<std::uint32_t>& lower = scaled_row(colours, tap.second);
      blend_rows(picture, upper.data(), lower.data(), tap.weight, visible);
    } else if (tap.gap) {
      for (std::size_t x = 0; x < visible; ++x) picture[x] = crt_gap_colour(upper[x]);
    } else {
      std::memcpy(picture, upper.data(), visible * sizeof(std::uint32_t));
    }
    previous = row;
    previous_tap = tap;
  }
}

}  // namespace lh
