#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "backends/window/sdl_backend.h"
#include "platform/pc_timer.h"
#include "platform/platform.h"

namespace lh {
namespace {

using namespace std::chrono_literals;
using Instant = GameClock::Instant;

const GameClock::Duration kTick{
    static_cast<GameClock::Duration::rep>(clock_tick_start_nanoseconds(1))};

// Every input the back end reports, with its moment.
struct Moments final : InputLog {
  void record(const TimedInput& input) override {
    if (const auto* key = std::get_if<KeyPress>(&input.what)) keys.push_back({input.at, key->scan});
    if (const auto* cause = std::get_if<QuitCause>(&input.what)) quits.push_back({input.at, *cause});
    if (std::holds_alternative<PauseInput>(input.what)) pauses.push_back(input.at);
  }
  struct Key {
    InputMoment at;
    std::uint8_t scan;
  };
  std::vector<Key> keys;
  std::vector<std::pair<InputMoment, QuitCause>> quits;
  std::vector<InputMoment> pauses;
};

// A back end on a host clock the test moves (never sleeping while a tick is due), at
// noon, without sound, wired to the real services.
struct SdlBackendTest : testing::Test {
  SdlBackendTest() { backend.core().record_to(moments); }

  // The host clock reaches the game clock's next tick: the next idle moves the clock.
  void next_tick_comes() { now.store(now.load() + kTick); }

  PictureExchange pictures;
  int signals = 0;
  std::atomic<Instant> now{Instant{} + 1000h};
  SdlBackend backend{pictures,
                     [this] { ++signals; },
                     {.now = [this] { return now.load(); }, .start_of_day = 12h, .sound = false}};
  Platform platform{backend};
  Moments moments;
};

KeyPress key(std::uint8_t scan) {
  return {.scan = scan, .shift = 0, .character = -1};
}

TEST_F(SdlBackendTest, IdlePublishesTheScreenAndMovesTheClockOnceItsTickHasCome) {
  platform.screen.set_mode(Screen::kModeSixteenColour, 1, 0, 0);
  platform.screen.set_pixel(17, 3, 12);
  const std::uint32_t before = backend.time_of_day_tick();
  next_tick_comes();
  platform.clock.idle();
  EXPECT_EQ(backend.time_of_day_tick(), before + 1);
  EXPECT_EQ(backend.ticks(), 1u);
  EXPECT_EQ(signals, 1);
  ASSERT_TRUE(pictures.take_newest());
  EXPECT_EQ(pictures.front().mode, DisplayMode::sixteen_colour);
  EXPECT_EQ(pictures.front().pixels[3 * kScreenWidth + 17], 12);
}

// Three presses between two idles of one tick are three wakes of the game, each
// handed to the traps with the clock where it is; so are two presses that the window
// reported before the game looked.
TEST_F(SdlBackendTest, EachKeyArrivalWakesAnIdleWithoutMovingTheClock) {
  for (std::uint8_t scan : {kScanLeft, kScanLeft, kScanLeft}) {
    backend.key(key(scan), false);
    platform.clock.idle();
    EXPECT_EQ(backend.ticks(), 0u);
  }
  backend.key(key(kScanUp), false);
  backend.key(key(kScanDown), true);
  platform.clock.idle();
  platform.clock.idle();
  EXPECT_EQ(backend.ticks(), 0u);
  next_tick_comes();
  platform.clock.idle();
  backend.key(key(kScanRight), false);
  platform.clock.idle();

  std::vector<std::tuple<std::uint64_t, std::uint32_t, std::uint8_t>> seen;
  for (const auto& k : moments.keys) seen.emplace_back(k.at.tick, k.at.arrival, k.scan);
  EXPECT_EQ(seen, (std::vector<std::tuple<std::uint64_t, std::uint32_t, std::uint8_t>>{
                      {0, 1, kScanLeft},
                      {0, 2, kScanLeft},
                      {0, 3, kScanLeft},
                      {0, 4, kScanUp},
                      {0, 5, kScanDown},
                      {1, 1, kScanRight}}));
  std::string typed;
  for (std::string k = platform.traps.poll_key(); !k.empty(); k = platform.traps.poll_key()) {
    typed += k.substr(1);
  }
  EXPECT_EQ(typed, "KKKHPM");  // every press reached the keyboard buffer, in order
}

TEST_F(SdlBackendTest, EachMoveOfTheClockRunsThirtyTwoPlaybackTicks) {
  // A quarter note at T120 sounds 262 playback ticks: 8 moves end inside it, the 9th
  // in its gap, whatever real time the host's clock shows meanwhile.
  platform.music.play("MB T120 L4 MN O4 C");
  const std::uint16_t note_c4 = 1193180 / 1047;
  for (int i = 0; i < 8; ++i) {
    next_tick_comes();
    platform.clock.idle();
  }
  EXPECT_EQ(platform.music.voice_divisor(), note_c4);
  next_tick_comes();
  platform.clock.idle();
  EXPECT_NE(platform.music.voice_divisor(), note_c4);
}

// While paused the game clock stands still however long the pause lasts; once
// resumed, the idle moves it by one tick, as if there had been no pause.
TEST_F(SdlBackendTest, APauseHoldsTheClockUntilResumed) {
  EXPECT_EQ(backend.pause(), true);
  std::atomic<bool> idled{false};
  std::thread game([&] {
    platform.clock.idle();
    idled = true;
  });
  for (int i = 0; i < 100; ++i) next_tick_comes();  // five seconds of host time
  std::this_thread::sleep_for(120ms);               // the game thread has looked, twice
  EXPECT_FALSE(idled);
  EXPECT_EQ(backend.key(key(kScanLeft), true), std::nullopt) << "a repeat does not resume";
  EXPECT_EQ(backend.key(key(kScanUp), false), false);
  // The host clock goes on until the game thread has seen the resume and its tick.
  while (!idled) {
    next_tick_comes();
    std::this_thread::sleep_for(5ms);
  }
  game.join();
  EXPECT_FALSE(backend.paused());
  EXPECT_EQ(backend.ticks(), 1u);
  ASSERT_EQ(moments.pauses.size(), 1u);
  EXPECT_EQ(moments.pauses[0].tick, 0u);
}

TEST_F(SdlBackendTest, AQuitRequestRunsTheQuitActionAtTheNextIdleAsASeparateArrival) {
  int quits = 0;
  backend.core().set_quit_action([&] {
    ++quits;
    platform.traps.end_program(0);
  });
  backend.key(key(kScanUp), false);
  platform.clock.idle();
  backend.request_quit(QuitCause::signal);
  EXPECT_EQ(quits, 0);  // nothing happens off the game thread
  EXPECT_THROW(platform.clock.idle(), ProgramEnd);
  EXPECT_EQ(quits, 1);
  ASSERT_EQ(moments.quits.size(), 1u);
  EXPECT_EQ(moments.quits[0].first.arrival, 2u);
  EXPECT_EQ(moments.quits[0].second, QuitCause::signal);
}

// A replayed demo's inputs come at their moments, the window's keys not at all.
TEST_F(SdlBackendTest, AReplayHandsOverTheDemosInputsAtTheirMoments) {
  SdlBackend replaying(pictures, [] {}, {.now = [this] { return now.load(); }, .sound = false});
  Platform replayed(replaying);
  replaying.core().replay(InputSchedule(
      {{{1, 0}, key(kScanUp)}, {{1, 1}, key(kScanDown)}, {{1, 2}, key(kScanLeft)}}));
  replaying.key(key(kScanRight), false);
  std::vector<std::pair<std::uint64_t, std::string>> typed;  // tick, keys read after the idle
  for (int idle = 0; idle < 4; ++idle) {
    next_tick_comes();
    replayed.clock.idle();
    std::string keys;
    for (std::string k = replayed.traps.poll_key(); !k.empty(); k = replayed.traps.poll_key()) {
      keys += k.substr(1);
    }
    typed.emplace_back(replaying.ticks(), keys);
  }
  EXPECT_EQ(typed, (std::vector<std::pair<std::uint64_t, std::string>>{
                       {1, "H"}, {1, "P"}, {1, "K"}, {2, ""}}));
}

TEST_F(SdlBackendTest, TheDisplayOffersEveryMode) {
  for (const DisplayMode mode :
       {DisplayMode::text, DisplayMode::four_colour, DisplayMode::sixteen_colour}) {
    EXPECT_TRUE(backend.mode_available(mode));
  }
}

}  // namespace
}  // namespace lh
