/*
 * Runs a real SdlBackend under a Platform, without opening a window. Each idle of the clock is
 * where the backend publishes the picture, signals it, waits for the next tick and acts on a quit
 * request. The tests therefore drive everything through idle.
 */
#include <gtest/gtest.h>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/platform.h"

namespace lh {
namespace {

// The order of the members matters: the backend takes the exchange and a callback that uses
// signals, and the platform takes the backend.
struct SdlBackendTest : testing::Test {
  PictureExchange pictures;
  int signals = 0;
  SdlBackend backend{pictures, [this] { ++signals; }};
  Platform platform{backend};
};

TEST_F(SdlBackendTest, IdlePublishesTheScreenAsDrawnAndWaitsForTheClockToMove) {
  platform.screen.set_mode(Screen::kModeSixteenColour, 1, 0, 0);
  platform.screen.set_pixel(17, 3, 12);
  const std::uint32_t before = backend.time_of_day_tick();

  platform.clock.idle();

  EXPECT_NE(backend.time_of_day_tick(), before);
  EXPECT_EQ(signals, 1);
  ASSERT_TRUE(pictures.take_newest());
  EXPECT_EQ(pictures.front().mode, DisplayMode::sixteen_colour);
  EXPECT_EQ(pictures.front().pixels[3 * kScreenWidth + 17], 12);
}

TEST_F(SdlBackendTest, AQuitRequestRunsTheQuitActionOnTheGameThreadAtTheNextIdle) {
  int quits = 0;
  backend.set_quit_action([&] {
    ++quits;
    // This throws ProgramEnd, which has to travel out through idle to unwind the game.
    platform.traps.end_program(0);
  });
  platform.clock.idle();
  EXPECT_EQ(quits, 0);

  backend.request_quit();
  EXPECT_EQ(quits, 0);  // nothing happens off the game thread
  EXPECT_THROW(platform.clock.idle(), ProgramEnd);
  EXPECT_EQ(quits, 1);
}

TEST_F(SdlBackendTest, TheDisplayOffersEveryMode) {
  for (const DisplayMode mode :
       {DisplayMode::text, DisplayMode::four_colour, DisplayMode::sixteen_colour}) {
    EXPECT_TRUE(backend.mode_available(mode));
  }
}

}  // namespace
}  // namespace lh
