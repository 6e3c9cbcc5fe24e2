#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "app/window/screenshot_taker.h"

namespace lh {
namespace {

// Waits until `done` gives words (the saving thread's wake), at most a few seconds.
std::optional<std::string> wait_for(ScreenshotTaker& taker) {
  for (int tries = 0; tries < 500; ++tries) {
    if (auto words = taker.finished()) return words;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

// A press while a screenshot is being saved is dropped and said so at once; the
// window thread never waits for the saving, and the next press after it works again.
TEST(ScreenshotTaker, SavesOneAtATimeAndDropsPressesMeanwhile) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> saved{0};
  std::atomic<int> wakes{0};
  Picture picture;
  picture.pixels[0] = 7;
  {
    ScreenshotTaker taker(
        [&](const Picture& shot) {
          released.wait();
          ++saved;
          return "saved " + std::to_string(shot.pixels[0]);
        },
        [&] { ++wakes; });
    EXPECT_EQ(taker.take(picture), "saving a screenshot");
    picture.pixels[0] = 8;  // the press took its own copy
    for (int press = 0; press < 1000; ++press) {
      EXPECT_EQ(taker.take(picture), "no screenshot: the last one is still being saved");
    }
    EXPECT_EQ(taker.finished(), std::nullopt);
    release.set_value();
    EXPECT_EQ(wait_for(taker), "saved 7");
    EXPECT_EQ(taker.finished(), std::nullopt);  // once
    EXPECT_EQ(taker.take(picture), "saving a screenshot");
    EXPECT_EQ(wait_for(taker), "saved 8");
  }  // the saving thread has ended: it woke the window once a screenshot
  EXPECT_EQ(saved, 2);
  EXPECT_EQ(wakes, 2);
}

}  // namespace
}  // namespace lh
