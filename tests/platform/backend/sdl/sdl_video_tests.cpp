// The window on SDL's dummy video driver: a real SdlVideo with a real (software)
// renderer, needing no display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backend/sdl/sdl_video.h"

namespace lh {
namespace {

struct SdlVideoTest : testing::Test {
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    video = SdlVideo::open(WindowSetup{}, error);
    ASSERT_NE(video, nullptr) << error;
  }
  void TearDown() override {
    video.reset();
    SDL_Quit();
  }

  std::unique_ptr<SdlVideo> video;
};

Picture title_like_picture() {
  Picture picture;
  picture.mode = DisplayMode::sixteen_colour;
  for (std::size_t c = 0; c < picture.palette.size(); ++c) {
    picture.palette[c] = static_cast<std::uint8_t>(c);
  }
  picture.pixels[5 * kScreenWidth + 7] = 15;
  return picture;
}

TEST_F(SdlVideoTest, AnUnchangedPictureIsNotPresentedAgain) {
  const Picture picture = title_like_picture();
  video->present(picture, false);
  EXPECT_EQ(video->presented_pictures(), 1);

  // The closing box publishes the same picture at every tick.
  for (int tick = 0; tick < 18; ++tick) video->present(picture, false);
  EXPECT_EQ(video->presented_pictures(), 1);

  // A copy is as good as the original: equal pictures, not the same object.
  const Picture copy = picture;
  video->present(copy, false);
  EXPECT_EQ(video->presented_pictures(), 1);
}

TEST_F(SdlVideoTest, AnyChangeOfPixelPaletteOrModeIsPresented) {
  Picture picture = title_like_picture();
  video->present(picture, false);

  picture.pixels[199 * kScreenWidth + 319] = 1;  // the very last pixel
  video->present(picture, false);
  EXPECT_EQ(video->presented_pictures(), 2);

  picture.palette[3] = 12;  // a palette step recolours without touching a pixel
  video->present(picture, false);
  EXPECT_EQ(video->presented_pictures(), 3);

  picture.mode = DisplayMode::four_colour;
  video->present(picture, false);
  EXPECT_EQ(video->presented_pictures(), 4);
}

TEST_F(SdlVideoTest, AChangedWindowGetsTheSamePictureAgain) {
  const Picture picture = title_like_picture();
  video->present(picture, false);
  video->present(picture, true);  // exposed, resized or restored
  EXPECT_EQ(video->presented_pictures(), 2);
  video->present(picture, false);
  EXPECT_EQ(video->presented_pictures(), 2);
}

}  // namespace
}  // namespace lh
