// The window on SDL's dummy video driver: a real SdlVideo with a real (software)
// renderer, needing no display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backends/window/sdl_video.h"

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

namespace lh {
namespace {

// The one window SDL has open.
SDL_Window* the_window() {
  for (Uint32 id = 1; id < 100; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
  }
  return nullptr;
}

TEST(SdlVideoSetup, TheWindowOpensAtTheSizeAndInTheModeAsked) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  struct Case {
    const char* why;
    WindowSetup setup;
    bool fullscreen;
  };
  const Case cases[] = {
      {"--window 800x600",
       {RendererChoice::automatic, false, PixelSize{800, 600}, Scaling::sharp},
       false},
      {"--fullscreen",
       {RendererChoice::automatic, true, PixelSize{640, 480}, Scaling::smooth},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string error;
    auto video = SdlVideo::open(c.setup, error);
    ASSERT_NE(video, nullptr) << error;
    SDL_Window* window = the_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0, c.fullscreen);
    if (!c.fullscreen) {
      int width = 0;
      int height = 0;
      SDL_GetWindowSize(window, &width, &height);
      EXPECT_EQ(width, 800);
      EXPECT_EQ(height, 600);
    }
    const std::vector<std::uint8_t> icon(16 * 16 * 3, 0x55);
    video->set_icon(16, icon.data());
    video.reset();
    SDL_Quit();
  }
}

TEST(SdlVideoSetup, TheTitleSaysPausedAndANoteUntilItsTimeIsOver) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  auto video = SdlVideo::open(WindowSetup{}, error);
  ASSERT_NE(video, nullptr) << error;
  SDL_Window* window = the_window();
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(window), "LUNAR HOPPER");
  const SdlVideo::Clock::time_point start{};
  video->show_note("screenshot saved: shot.png", std::chrono::seconds(2), start);
  video->show_paused(true);
  EXPECT_STREQ(SDL_GetWindowTitle(window), "LUNAR HOPPER (PAUSED) - screenshot saved: shot.png");
  EXPECT_EQ(video->title_deadline(), start + std::chrono::seconds(2));
  video->update_title(start + std::chrono::milliseconds(1999));
  EXPECT_STREQ(SDL_GetWindowTitle(window), "LUNAR HOPPER (PAUSED) - screenshot saved: shot.png");
  video->update_title(start + std::chrono::seconds(2));
  EXPECT_STREQ(SDL_GetWindowTitle(window), "LUNAR HOPPER (PAUSED)");
  EXPECT_FALSE(video->title_deadline().has_value());
  video->show_paused(false);
  EXPECT_STREQ(SDL_GetWindowTitle(window), "LUNAR HOPPER");
  video.reset();
  SDL_Quit();
}

}  // namespace
}  // namespace lh

namespace lh {
namespace {

// The software path on the dummy driver: the window's own pixels, read back.
struct SoftwarePathTest : testing::Test {
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    video = SdlVideo::open({RendererChoice::software, false, PixelSize{800, 600}, Scaling::sharp},
                           error);
    ASSERT_NE(video, nullptr) << error;
    ASSERT_TRUE(video->on_software_path());
  }
  void TearDown() override {
    video.reset();
    SDL_Quit();
  }
  // The window's pixel as 0xRRGGBB.
  static std::uint32_t pixel(int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(the_window());
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    std::uint32_t raw = 0;
    std::memcpy(&raw, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    SDL_GetRGB(raw, surface->format, &r, &g, &b);
    return static_cast<std::uint32_t>(r << 16 | g << 8 | b);
  }

  std::unique_ptr<SdlVideo> video;
};

TEST_F(SoftwarePathTest, ThePictureIsInTheWindowsPixelsAndAPauseShowsDimmedWithoutChangingIt) {
  Picture picture;
  picture.mode = DisplayMode::sixteen_colour;
  for (std::size_t c = 0; c < picture.palette.size(); ++c) {
    picture.palette[c] = static_cast<std::uint8_t>(c);
  }
  picture.pixels.fill(1);  // blue
  const Picture published = picture;
  video->present(picture, false);
  ASSERT_EQ(video->presented_pictures(), 1);
  EXPECT_EQ(pixel(400, 20), 0x0000AAu);  // the picture: 800 x 600 fills the window
  EXPECT_EQ(pixel(5, 595), 0x0000AAu);

  video->show_paused(true);  // drawn again at once, in the paused look
  EXPECT_EQ(video->presented_pictures(), 2);
  EXPECT_EQ(pixel(400, 20), 0x000055u);  // dimmed
  std::set<std::uint32_t> middle;        // the word's box: white on black (grey between)
  for (int x = 280; x < 520; ++x) middle.insert(pixel(x, 300));
  EXPECT_TRUE(middle.count(0x000000u) == 1 && middle.count(0xFFFFFFu) == 1);
  for (const std::uint32_t colour : middle) EXPECT_EQ(colour, (colour & 0xFFu) * 0x010101u);
  EXPECT_TRUE(picture.pixels == published.pixels);  // the game's own picture, untouched

  // While paused a new picture keeps the look; the pause's end takes it away.
  picture.pixels[0] = 15;
  video->present(picture, false);
  EXPECT_EQ(pixel(400, 20), 0x000055u);
  video->show_paused(false);
  EXPECT_EQ(pixel(400, 20), 0x0000AAu);
  EXPECT_EQ(video->presented_pictures(), 4);
}

}  // namespace
}  // namespace lh
