// A published picture as the canvas shows it: RGBA bytes for ImageData, each pixel in
// the RGBI colour its attribute shows through the palette.
#pragma once

#include <array>
#include <cstdint>

#include "platform/backend.h"

namespace lh {

// Writes kScreenWidth * kScreenHeight * 4 bytes, row-major, opaque. A text-mode
// picture is black: the game shows it only for the instant before it ends.
void picture_to_rgba(const Picture& picture, std::uint8_t* rgba);

// The picture on the page, kept so that an unchanged one is neither converted nor
// handed to the canvas again: the closing box, say, publishes the same picture at
// every tick, and each upload costs the browser as much as a new one.
class PageImage {
 public:
  // Takes the picture; whether it differs from the one shown (then rgba() holds it).
  bool update(const Picture& picture);
  const std::uint8_t* rgba() const { return rgba_.data(); }

 private:
  Picture shown_;
  bool shown_valid_ = false;
  std::array<std::uint8_t, kScreenWidth * kScreenHeight * 4> rgba_{};
};

}  // namespace lh
