#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "backends/window/picture_exchange.h"

namespace lh {
namespace {

void fill(Picture& picture, std::uint8_t value) {
  picture.pixels.fill(value);
}

TEST(PictureExchange, HandsOverOnlyTheNewestPictureAndEachOnlyOnce) {
  PictureExchange exchange;
  EXPECT_FALSE(exchange.take_newest());

  fill(exchange.back(), 1);
  exchange.publish();
  fill(exchange.back(), 2);
  exchange.publish();
  ASSERT_TRUE(exchange.take_newest());
  EXPECT_EQ(exchange.front().pixels[0], 2);
  EXPECT_FALSE(exchange.take_newest());
  EXPECT_EQ(exchange.front().pixels[0], 2);  // still on show

  fill(exchange.back(), 3);
  exchange.publish();
  ASSERT_TRUE(exchange.take_newest());
  EXPECT_EQ(exchange.front().pixels[0], 3);
}

// A picture's place in the sequence, kept in its first two palette entries.
void set_sequence(Picture& picture, int n) {
  picture.palette[0] = static_cast<std::uint8_t>(n & 0xFF);
  picture.palette[1] = static_cast<std::uint8_t>(n >> 8);
}
int sequence(const Picture& picture) {
  return picture.palette[0] | picture.palette[1] << 8;
}

// The game thread publishes while the window thread takes: every picture taken is
// whole (one value throughout) and none is older than one taken before it.
TEST(PictureExchange, NeverShowsATornOrAnOlderPictureWhileBothThreadsRun) {
  PictureExchange exchange;
  constexpr int kPictures = 3000;
  std::atomic<bool> done{false};
  std::thread game([&] {
    for (int i = 1; i <= kPictures; ++i) {
      fill(exchange.back(), static_cast<std::uint8_t>(i % 251));
      set_sequence(exchange.back(), i);
      exchange.publish();
    }
    done = true;
  });
  int last_seen = 0;
  for (;;) {
    const bool finished = done.load();
    if (!exchange.take_newest()) {
      if (finished) break;
      continue;
    }
    const Picture& picture = exchange.front();
    const std::uint8_t first = picture.pixels[0];
    ASSERT_TRUE(std::all_of(picture.pixels.begin(), picture.pixels.end(),
                            [first](std::uint8_t p) { return p == first; }));
    ASSERT_EQ(first, sequence(picture) % 251);
    ASSERT_GT(sequence(picture), last_seen);
    last_seen = sequence(picture);
  }
  game.join();
  EXPECT_EQ(last_seen, kPictures);  // the last picture always arrives
}

}  // namespace
}  // namespace lh
