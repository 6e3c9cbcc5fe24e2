#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "platform/clock_random.h"
#include "platform/platform.h"

namespace lh {
namespace {

using namespace std::string_literals;

constexpr KeyPress letter(char c) {
  return {.scan = 0x15, .shift = 0, .character = static_cast<unsigned char>(c)};
}

// Samples the recorded output holds after 1000 clock ticks: 1000 * 65536 * 48000 / 1193182.
constexpr std::uint64_t kSamplesPerThousandTicks = 1000ull * 65536 * 48000 / 1193182;

TEST(HeadlessBackend, EachIdleAdvancesTheVirtualClockByOneTick) {
  HeadlessBackend backend({.start_tick = kTicksPerDay - 2});
  Platform platform(backend);
  EXPECT_EQ(backend.tick(), 0u);
  EXPECT_EQ(backend.time_of_day_tick(), kTicksPerDay - 2);
  EXPECT_EQ(backend.time_of_day_tick(), kTicksPerDay - 2);  // stands still between idles
  platform.clock.idle();
  EXPECT_EQ(backend.tick(), 1u);
  EXPECT_EQ(backend.time_of_day_tick(), kTicksPerDay - 1);
  platform.clock.idle();
  EXPECT_EQ(backend.time_of_day_tick(), 0u);  // past midnight
  EXPECT_EQ(platform.clock.clock_seconds(), 0.0f);
}

// The platform asks the back end for the tick once after each idle: the clock must
// still read every move, the one of an idle that ends the run by throwing too.
TEST(HeadlessBackend, TheClockReadsEachMoveEvenOfAnIdleThatThrows) {
  struct Quit {};
  HeadlessBackend backend;
  Platform platform(backend);
  backend.set_quit_action([] { throw Quit{}; });
  backend.schedule({{3, 0}, QuitCause::close});
  EXPECT_EQ(platform.clock.clock_seconds(), clock_value_of_tick(HeadlessBackend::kNoonTick));
  for (std::uint32_t tick = 1; tick <= 2; ++tick) {
    platform.clock.idle();
    EXPECT_EQ(platform.clock.clock_seconds(),
              clock_value_of_tick(HeadlessBackend::kNoonTick + tick));
  }
  EXPECT_THROW(platform.clock.idle(), Quit);  // the quit comes with the move into tick 3
  EXPECT_EQ(backend.tick(), 3u);
  EXPECT_EQ(platform.clock.clock_seconds(), clock_value_of_tick(HeadlessBackend::kNoonTick + 3));
}

TEST(HeadlessBackend, ScheduledKeysArriveAtTheirTickInGivenOrder) {
  HeadlessBackend backend;
  Platform platform(backend);
  backend.schedule_key(2, letter('b'));
  backend.schedule_key(1, letter('a'));
  backend.schedule_key(2, letter('c'));
  backend.schedule_key(3, {.scan = kScanUp, .shift = 0, .character = -1});
  std::vector<std::string> read_at_tick;
  for (int tick = 1; tick <= 4; ++tick) {
    platform.clock.idle();
    std::string keys;
    for (std::string key = platform.traps.poll_key(); !key.empty();
         key = platform.traps.poll_key()) {
      keys += key;
    }
    read_at_tick.push_back(keys);
  }
  EXPECT_EQ(read_at_tick, (std::vector<std::string>{"a", "bc", "\0H"s, ""}));
}

TEST(HeadlessBackend, ScheduledKeysReachTheTraps) {
  HeadlessBackend backend;
  Platform platform(backend);
  int ups = 0;
  platform.traps.set_trap_handler(kTrapUp, [&] { ++ups; });
  platform.traps.enable_trap(kTrapUp);
  backend.schedule_key(1, {.scan = kScanUp, .shift = 0, .character = -1});
  platform.traps.poll_events();
  EXPECT_EQ(ups, 0);  // not before its tick
  platform.clock.idle();
  platform.traps.poll_events();
  EXPECT_EQ(ups, 1);
}

TEST(HeadlessBackend, TheTickHookSeesTheTickBeingLeftAndMayStopTheClock) {
  struct Stop {};
  HeadlessBackend backend;
  Platform platform(backend);
  std::vector<std::uint64_t> left;
  backend.set_tick_hook([&](std::uint64_t leaving) {
    left.push_back(leaving);
    if (leaving == 2) throw Stop{};
  });
  backend.schedule_key(3, letter('k'));
  platform.clock.idle();
  platform.clock.idle();
  EXPECT_THROW(platform.clock.idle(), Stop);
  EXPECT_EQ(left, (std::vector<std::uint64_t>{0, 1, 2}));
  EXPECT_EQ(backend.tick(), 2u);             // the clock did not move on
  EXPECT_EQ(platform.traps.poll_key(), "");  // nor did tick 3's key arrive
}

TEST(HeadlessBackend, SeparateArrivalsWakeTheIdleWithoutMovingTheClock) {
  struct Quit {};
  HeadlessBackend backend;
  Platform platform(backend);
  backend.set_quit_action([] { throw Quit{}; });
  backend.schedule_key(1, letter('a'));
  backend.schedule_key(1, letter('c'), 2);
  backend.schedule_key(1, letter('b'), 1);
  backend.schedule_key(1, letter('B'), 1);
  backend.schedule_key(2, letter('d'));
  backend.schedule({{2, 1}, QuitCause::close});
  backend.schedule_key(2, letter('e'), 1);  // a moment's keys come before its quit
  std::vector<std::pair<std::uint64_t, std::string>> seen;
  const auto idle_and_read = [&] {
    platform.clock.idle();
    std::string keys;
    for (std::string key = platform.traps.poll_key(); !key.empty();
         key = platform.traps.poll_key()) {
      keys += key;
    }
    seen.emplace_back(backend.tick(), keys);
  };
  for (int i = 0; i < 4; ++i) idle_and_read();
  EXPECT_THROW(idle_and_read(), Quit);
  EXPECT_EQ(seen, (std::vector<std::pair<std::uint64_t, std::string>>{
                      {1, "a"}, {1, "bB"}, {1, "c"}, {2, "d"}}));
  EXPECT_EQ(backend.tick(), 2u);
  EXPECT_EQ(platform.traps.poll_key(), "e");
  // Nothing more within tick 2: the next idle moves the clock.
  platform.clock.idle();
  EXPECT_EQ(backend.tick(), 3u);
}

TEST(HeadlessBackend, RefusesTheSixteenColourModeOnlyWhenAsked) {
  HeadlessBackend backend;
  EXPECT_TRUE(backend.mode_available(DisplayMode::sixteen_colour));
  EXPECT_TRUE(backend.mode_available(DisplayMode::four_colour));
  EXPECT_TRUE(backend.mode_available(DisplayMode::text));
  backend.set_sixteen_colour_refused(true);
  EXPECT_FALSE(backend.mode_available(DisplayMode::sixteen_colour));
  EXPECT_TRUE(backend.mode_available(DisplayMode::four_colour));
  HeadlessBackend refusing({.sixteen_colour_refused = true});
  EXPECT_FALSE(refusing.mode_available(DisplayMode::sixteen_colour));
}

TEST(HeadlessBackend, EachIdleRunsThirtyTwoPlaybackTicks) {
  HeadlessBackend backend;
  Platform platform(backend);
  // A quarter note at T120 sounds 262 playback ticks, then its gap: 8 idles (256
  // ticks) end inside the note and the 9th (288 ticks) in the gap.
  platform.music.play("MB T120 L4 MN O4 C");
  const std::uint16_t note_c4 = 1193180 / 1047;
  for (int i = 0; i < 8; ++i) platform.clock.idle();
  EXPECT_EQ(platform.music.voice_divisor(), note_c4);
  platform.clock.idle();
  EXPECT_NE(platform.music.voice_divisor(), note_c4);
}

TEST(HeadlessBackend, RecordsTheSpeakerOutputOnlyWhenAsked) {
  HeadlessBackend quiet;
  HeadlessBackend recording({.record_sound = true});
  Platform quiet_platform(quiet);
  Platform recording_platform(recording);
  for (int i = 0; i < 1000; ++i) {
    quiet_platform.clock.idle();
    recording_platform.clock.idle();
  }
  EXPECT_TRUE(quiet.samples().empty());
  // The sample count follows the tick count exactly, without drift.
  const auto recorded = static_cast<std::uint64_t>(recording.samples().size());
  EXPECT_LE(recorded, kSamplesPerThousandTicks + 1);
  EXPECT_GE(recorded + 1, kSamplesPerThousandTicks);
}

}  // namespace
}  // namespace lh
