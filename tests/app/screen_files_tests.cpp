// Screen files: the PNG shows each pixel in the display colour its attribute maps to,
// and the text form spells the recognised cells in UTF-8.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/simulator/screen_files.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/rgbi_palette.h"

namespace lh {
namespace {

// A decoded PNG as 0xRRGGBB per pixel, row-major.
struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
  std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

Decoded decode(const std::vector<std::uint8_t>& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Decoded decoded;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return decoded;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return decoded;
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
    decoded.rgb.push_back(std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 |
                          bytes[i + 2]);
  }
  return decoded;
}

Picture identity_picture(DisplayMode mode) {
  Picture picture;
  picture.mode = mode;
  for (std::uint8_t a = 0; a < 16; ++a) picture.palette[a] = a;
  return picture;
}

void set_pixel(Picture& picture, int x, int y, std::uint8_t attribute) {
  picture.pixels[static_cast<std::size_t>(y * kScreenWidth + x)] = attribute;
}

TEST(ScreenPng, PixelsShowTheirAttributesThroughThePalette) {
  Picture picture = identity_picture(DisplayMode::sixteen_colour);
  set_pixel(picture, 0, 0, 14);      // yellow, but the palette below turns 14 dark grey
  set_pixel(picture, 1, 0, 11);      // a star: light cyan
  set_pixel(picture, 319, 199, 4);   // the last pixel: red
  set_pixel(picture, 160, 100, 15);  // white
  picture.palette[14] = 8;

  const Decoded decoded = decode(encode_png(picture));
  ASSERT_EQ(decoded.width, 320);
  ASSERT_EQ(decoded.height, 200);
  EXPECT_EQ(decoded.at(0, 0), 0x555555u);
  EXPECT_EQ(decoded.at(1, 0), 0x55FFFFu);
  EXPECT_EQ(decoded.at(319, 199), 0xAA0000u);
  EXPECT_EQ(decoded.at(160, 100), 0xFFFFFFu);
  EXPECT_EQ(decoded.at(2, 0), 0x000000u);
  EXPECT_EQ(std::count(decoded.rgb.begin(), decoded.rgb.end(), 0u), 320 * 200 - 4);
}

TEST(ScreenPng, AllSixteenDisplayColoursAreTheRgbiSet) {
  Picture picture = identity_picture(DisplayMode::sixteen_colour);
  for (std::uint8_t a = 0; a < 16; ++a) set_pixel(picture, a, 5, a);
  const Decoded decoded = decode(encode_png(picture));
  ASSERT_EQ(decoded.width, 320);
  for (std::size_t a = 0; a < kRgbiColours.size(); ++a) {
    EXPECT_EQ(decoded.at(static_cast<int>(a), 5), kRgbiColours[a]) << a;
  }
}

TEST(ScreenPng, TextModeIsBlackAndBytesAreReproducible) {
  Picture picture = identity_picture(DisplayMode::text);
  set_pixel(picture, 10, 10, 15);
  const std::vector<std::uint8_t> png = encode_png(picture);
  const Decoded decoded = decode(png);
  ASSERT_EQ(decoded.rgb.size(), 320u * 200u);
  EXPECT_EQ(std::count(decoded.rgb.begin(), decoded.rgb.end(), 0u), 320 * 200);
  EXPECT_EQ(encode_png(picture), png);
  const std::string bytes(png.begin(), png.end());
  EXPECT_EQ(bytes.find("tIME"), std::string::npos);  // no time stamp
}

TEST(ScreenText, CodePage437AsUtf8) {
  const struct {
    int code;
    const char* utf8;
  } cases[] = {
      {0, " "},   {1, "☺"},   {3, "♥"},   {31, "▼"},  {32, " "},  {33, "!"},
      {86, "V"},  {127, "⌂"}, {128, "Ç"}, {178, "▓"}, {179, "│"}, {201, "╔"},
      {219, "█"}, {221, "▌"}, {222, "▐"}, {224, "α"}, {254, "■"}, {255, "\u00a0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    std::string out;
    append_cp437_as_utf8(out, c.code);
    EXPECT_EQ(out, c.utf8);
  }
  // Every code but the blank 0 spells a character of its own.
  std::set<std::string> spelled;
  for (int code = 1; code < 256; ++code) {
    std::string out;
    append_cp437_as_utf8(out, code);
    spelled.insert(out);
  }
  EXPECT_EQ(spelled.size(), 255u);
}

TEST(ScreenText, TwentyFiveLinesOfFortyRecognisedCells) {
  HeadlessBackend backend;
  Platform platform(backend);
  Screen& screen = platform.screen;
  screen.set_mode(Screen::kModeSixteenColour, 0, 0, 0);
  screen.locate(8, 20);
  screen.set_colour(3);
  screen.print_text("V", false);
  screen.locate(25, 1);
  screen.print_text(screen.char_string(178), false);
  screen.locate(1, 40);
  screen.print_text("!", false);

  const std::string text = screen_text(screen);
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(lines[0], std::string(39, ' ') + "!");
  EXPECT_EQ(lines[7], std::string(19, ' ') + "V" + std::string(20, ' '));
  EXPECT_EQ(lines[24], "▓" + std::string(39, ' '));
  EXPECT_EQ(lines[12], std::string(40, ' '));
}

}  // namespace
}  // namespace lh
