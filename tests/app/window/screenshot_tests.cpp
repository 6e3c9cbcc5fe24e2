// Screenshots: the 4:3 picture is the window's sharp scaling (hard edges across, a
// smooth blend only where 200 rows become 960), the raw one the simulator's own PNG,
// and two screenshots never overwrite each other.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/image/picture_png.h"
#include "app/window/screenshot.h"
#include "platform/rgbi_palette.h"
#include "support/png_decode.h"

namespace lh {
namespace {

using test_support::decode_png;

Picture picture_with(std::uint8_t background, int x, int y, std::uint8_t colour) {
  Picture picture;
  picture.mode = DisplayMode::sixteen_colour;
  for (std::uint8_t a = 0; a < 16; ++a) picture.palette[a] = a;
  picture.pixels.fill(background);
  picture.pixels[static_cast<std::size_t>(y * kScreenWidth + x)] = colour;
  return picture;
}

std::uint32_t at(const PngImage& image, int x, int y) {
  const auto i = static_cast<std::size_t>((y * image.width + x) * 3);
  return std::uint32_t{image.samples[i]} << 16 | std::uint32_t{image.samples[i + 1]} << 8 |
         image.samples[i + 2];
}

TEST(SharpImage, EnlargesByWholeNumbersThenBlendsOnlyWhatIsLeft) {
  // One white pixel in the raster's column 10, row 50, on blue.
  const PngImage image = sharp_image(picture_with(1, 10, 50, 15), kScreenshotSize);
  ASSERT_EQ(image.width, 1280);
  ASSERT_EQ(image.height, 960);
  const std::uint32_t blue = kRgbiColours[1];
  const std::uint32_t white = kRgbiColours[15];
  // Across, 320 to 1280 is a whole 4: columns 40 to 43 and nothing beside them.
  const int middle_row = 50 * 960 / 200 + 2;
  EXPECT_EQ(at(image, 39, middle_row), blue);
  for (int x = 40; x < 44; ++x) EXPECT_EQ(at(image, x, middle_row), white) << x;
  EXPECT_EQ(at(image, 44, middle_row), blue);
  // Down, 4 rows of the enlarged raster become 4.8: the edges blend, between blue
  // and white, never darker or lighter than either.
  int blended = 0;
  for (int y = 50 * 960 / 200 - 3; y < 51 * 960 / 200 + 3; ++y) {
    const std::uint32_t pixel = at(image, 41, y);
    if (pixel == blue || pixel == white) continue;
    ++blended;
    for (const int shift : {16, 8, 0}) {
      EXPECT_GE((pixel >> shift) & 0xFFu, (blue >> shift) & 0xFFu) << y;
      EXPECT_LE((pixel >> shift) & 0xFFu, (white >> shift) & 0xFFu) << y;
    }
  }
  EXPECT_GE(blended, 1);  // a smooth step, not a hard one ..
  EXPECT_LE(blended, 4);  // .. of at most two rows at either edge
}

TEST(SharpImage, AFlatPictureStaysExactlyItsColourAndTextModeIsBlack) {
  const PngImage flat = sharp_image(picture_with(14, 0, 0, 14), kScreenshotSize);
  for (int y = 0; y < flat.height; y += 37) {
    for (int x = 0; x < flat.width; x += 41) ASSERT_EQ(at(flat, x, y), kRgbiColours[14]);
  }
  Picture text = picture_with(15, 0, 0, 15);
  text.mode = DisplayMode::text;
  const PngImage black = sharp_image(text, {640, 480});
  EXPECT_EQ(at(black, 320, 240), 0u);
}

TEST(SaveScreenshot, WritesBothFilesAndNeverOverwrites) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("lh-screenshots-" + std::to_string(::getpid())) / "Pictures";
  std::filesystem::remove_all(folder.parent_path());
  std::tm time{};
  time.tm_year = 2026 - 1900;
  time.tm_mon = 11;
  time.tm_mday = 30;
  time.tm_hour = 7;
  time.tm_min = 5;
  time.tm_sec = 9;
  const Picture picture = picture_with(0, 319, 199, 12);
  const ScreenshotFiles first = save_screenshot(picture, folder.string(), time);
  EXPECT_EQ(first.picture, folder.string() + "/lunar-hopper-20261230-070509.png");
  EXPECT_EQ(first.raw, folder.string() + "/lunar-hopper-20261230-070509-320x200.png");

  auto read = [](const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
  };
  EXPECT_EQ(read(first.raw), encode_picture_png(picture));  // the simulator's picture
  const auto large = decode_png(read(first.picture));
  EXPECT_EQ(large.width, 1280);
  EXPECT_EQ(large.height, 960);
  EXPECT_EQ(large.at(1279, 959), kRgbiColours[12]);

  const ScreenshotFiles second = save_screenshot(picture, folder.string(), time);
  EXPECT_EQ(second.picture, folder.string() + "/lunar-hopper-20261230-070509-2.png");
  EXPECT_EQ(second.raw, folder.string() + "/lunar-hopper-20261230-070509-2-320x200.png");
  EXPECT_TRUE(std::filesystem::exists(second.raw));

  // Either file of a pair taken moves on; once all 99 pairs of the second are taken
  // the screenshot fails and every file there stays as it was.
  const std::string base = folder.string() + "/lunar-hopper-20261230-070509-";
  std::ofstream(base + "3-320x200.png") << "taken";
  EXPECT_EQ(save_screenshot(picture, folder.string(), time).picture, base + "4.png");
  for (int count = 5; count <= 99; ++count) std::ofstream(base + std::to_string(count) + ".png") << "taken";
  EXPECT_THROW(save_screenshot(picture, folder.string(), time), std::runtime_error);
  EXPECT_EQ(read(base + "99.png"), std::vector<std::uint8_t>({'t', 'a', 'k', 'e', 'n'}));
  EXPECT_EQ(read(base + "3-320x200.png"), std::vector<std::uint8_t>({'t', 'a', 'k', 'e', 'n'}));
  EXPECT_FALSE(std::filesystem::exists(base + "99-320x200.png"));
  std::filesystem::remove_all(folder.parent_path());
}

}  // namespace
}  // namespace lh
