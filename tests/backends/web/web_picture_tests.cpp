#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "backends/web/web_picture.h"

namespace lh {
namespace {

TEST(PageImage, ConvertsAChangedPictureAndLeavesAnUnchangedOneOut) {
  auto image = std::make_unique<PageImage>();
  auto picture = std::make_unique<Picture>();
  picture->mode = DisplayMode::sixteen_colour;
  picture->palette[2] = 2;
  picture->pixels[5] = 2;  // green
  ASSERT_TRUE(image->update(*picture));
  // Red, green, blue and alpha, byte by byte, for the green pixel and its black neighbour.
  const std::uint8_t* rgba = image->rgba();
  EXPECT_EQ(std::vector<std::uint8_t>(rgba + 4 * 4, rgba + 6 * 4),
            (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0xFF, 0x00, 0xAA, 0x00, 0xFF}));

  // The closing box publishes the same picture at every tick: a copy is as unchanged.
  const auto copy = std::make_unique<Picture>(*picture);
  EXPECT_FALSE(image->update(*copy));

  struct Change {
    const char* what;
    void (*apply)(Picture&);
  };
  const Change changes[] = {
      {"the last pixel", [](Picture& p) { p.pixels[kScreenWidth * kScreenHeight - 1] = 1; }},
      {"a palette step", [](Picture& p) { p.palette[2] = 14; }},
      {"the mode", [](Picture& p) { p.mode = DisplayMode::text; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.apply(*picture);
    EXPECT_TRUE(image->update(*picture));
    EXPECT_FALSE(image->update(*picture));
  }
  EXPECT_EQ(image->rgba()[5 * 4 + 1], 0x00) << "the text mode is black";
}

}  // namespace
}  // namespace lh
