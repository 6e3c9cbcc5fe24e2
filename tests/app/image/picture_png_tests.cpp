// The one PNG writer: a picture shows each pixel in the display colour its attribute
// maps to; grey and RGB images come back as written; the bytes never vary.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/image/picture_png.h"
#include "platform/rgbi_palette.h"
#include "support/png_decode.h"

namespace lh {
namespace {

using test_support::decode_png;

Picture identity_picture(DisplayMode mode) {
  Picture picture;
  picture.mode = mode;
  for (std::uint8_t a = 0; a < 16; ++a) picture.palette[a] = a;
  return picture;
}

void set_pixel(Picture& picture, int x, int y, std::uint8_t attribute) {
  picture.pixels[static_cast<std::size_t>(y * kScreenWidth + x)] = attribute;
}

TEST(PicturePng, PixelsShowTheirAttributesThroughThePalette) {
  Picture picture = identity_picture(DisplayMode::sixteen_colour);
  set_pixel(picture, 0, 0, 14);      // yellow, but the palette below turns 14 dark grey
  set_pixel(picture, 1, 0, 11);      // a star: light cyan
  set_pixel(picture, 319, 199, 4);   // the last pixel: red
  set_pixel(picture, 160, 100, 15);  // white
  picture.palette[14] = 8;

  const auto decoded = decode_png(encode_picture_png(picture));
  ASSERT_EQ(decoded.width, 320);
  ASSERT_EQ(decoded.height, 200);
  EXPECT_EQ(decoded.at(0, 0), 0x555555u);
  EXPECT_EQ(decoded.at(1, 0), 0x55FFFFu);
  EXPECT_EQ(decoded.at(319, 199), 0xAA0000u);
  EXPECT_EQ(decoded.at(160, 100), 0xFFFFFFu);
  EXPECT_EQ(decoded.at(2, 0), 0x000000u);
  EXPECT_EQ(std::count(decoded.rgb.begin(), decoded.rgb.end(), 0u), 320 * 200 - 4);
}

TEST(PicturePng, AllSixteenDisplayColoursAreTheRgbiSet) {
  Picture picture = identity_picture(DisplayMode::sixteen_colour);
  for (std::uint8_t a = 0; a < 16; ++a) set_pixel(picture, a, 5, a);
  const auto decoded = decode_png(encode_picture_png(picture));
  ASSERT_EQ(decoded.width, 320);
  for (std::size_t a = 0; a < kRgbiColours.size(); ++a) {
    EXPECT_EQ(decoded.at(static_cast<int>(a), 5), kRgbiColours[a]) << a;
  }
}

TEST(PicturePng, TextModeIsBlackAndBytesAreReproducible) {
  Picture picture = identity_picture(DisplayMode::text);
  set_pixel(picture, 10, 10, 15);
  const std::vector<std::uint8_t> png = encode_picture_png(picture);
  const auto decoded = decode_png(png);
  ASSERT_EQ(decoded.rgb.size(), 320u * 200u);
  EXPECT_EQ(std::count(decoded.rgb.begin(), decoded.rgb.end(), 0u), 320 * 200);
  EXPECT_EQ(encode_picture_png(picture), png);
  const std::string bytes(png.begin(), png.end());
  EXPECT_EQ(bytes.find("tIME"), std::string::npos);  // no time stamp
}

TEST(PngFile, GreyRgbAndOddWidthsComeBackAsWritten) {
  PngImage grey{PngImage::Kind::grey, 3, 2, {0, 128, 255, 255, 128, 0}, {}};
  const auto grey_back = decode_png(encode_png(grey));
  ASSERT_EQ(grey_back.width, 3);
  EXPECT_EQ(grey_back.at(1, 0), 0x808080u);
  EXPECT_EQ(grey_back.at(0, 1), 0xFFFFFFu);

  PngImage rgb{PngImage::Kind::rgb, 1, 2, {0x12, 0x34, 0x56, 0xAB, 0xCD, 0xEF}, {}};
  const auto rgb_back = decode_png(encode_png(rgb));
  ASSERT_EQ(rgb_back.height, 2);
  EXPECT_EQ(rgb_back.at(0, 0), 0x123456u);
  EXPECT_EQ(rgb_back.at(0, 1), 0xABCDEFu);

  // An odd width of palette entries: the last pixel of a row has a byte of its own.
  PngImage odd{PngImage::Kind::palette16, 3, 2, {1, 2, 3, 4, 5, 6}, kRgbiColours};
  const auto odd_back = decode_png(encode_png(odd));
  ASSERT_EQ(odd_back.width, 3);
  EXPECT_EQ(odd_back.at(2, 0), kRgbiColours[3]);
  EXPECT_EQ(odd_back.at(0, 1), kRgbiColours[4]);
}

TEST(PngFile, SamplesThatDoNotFitTheSizeAreRefused) {
  PngImage short_of_one{PngImage::Kind::rgb, 2, 2, std::vector<std::uint8_t>(11), {}};
  EXPECT_THROW(encode_png(short_of_one), std::runtime_error);
  PngImage empty{PngImage::Kind::grey, 0, 0, {}, {}};
  EXPECT_THROW(encode_png(empty), std::runtime_error);
}

}  // namespace
}  // namespace lh
