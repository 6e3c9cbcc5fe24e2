/*
 * Looks each pixel up in the palette in force, then has the PNG writer encode the result.
 */
#include "app/image/picture_png.h"

#include "platform/rgbi_palette.h"

namespace lh {

PngImage picture_image(const Picture& picture) {
  PngImage image;
  image.kind = PngImage::Kind::palette16;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.palette = kRgbiColours;
  image.samples.resize(picture.pixels.size());
  const auto shown = shown_palette(picture);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    // The mask keeps the lookup within sixteen entries: a byte of 0x13 reads entry 3.
    image.samples[i] = shown[picture.pixels[i] & 0xFu];
  }
  return image;
}

std::vector<std::uint8_t> encode_picture_png(const Picture& picture) {
  return encode_png(picture_image(picture));
}

}  // namespace lh
