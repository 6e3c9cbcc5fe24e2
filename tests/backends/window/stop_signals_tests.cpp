#include <gtest/gtest.h>

#include <array>
#include <csignal>

#include "backends/window/stop_signals.h"
#include "platform/platform.h"

namespace lh {
namespace {

constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};

// A back end whose quit action ends the program as the game's quit_game does; the
// signal dispositions of the test program are put back afterwards.
struct StopSignalsTest : testing::Test {
  PictureExchange pictures;
  SdlBackend backend{pictures, [] {}, {.sound = false}};
  Platform platform{backend};
  int quits = 0;
  std::array<struct sigaction, kStopSignals.size()> saved{};

  void SetUp() override {
    for (std::size_t i = 0; i < kStopSignals.size(); ++i)
      sigaction(kStopSignals[i], nullptr, &saved[i]);
    backend.core().set_quit_action([this] {
      ++quits;
      platform.traps.end_program(0);
    });
  }
  void TearDown() override {
    send_stop_signals_to(nullptr);
    for (std::size_t i = 0; i < kStopSignals.size(); ++i)
      sigaction(kStopSignals[i], &saved[i], nullptr);
  }
  static void (*handler_of(int signal))(int) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
  }
};

// Both ways a signal reaches the game: while a back end is named, and before one is
// (start-up), when it is passed on the moment one is named. One test, since the note
// that a signal came lasts for the life of the process.
TEST_F(StopSignalsTest, ASignalQuitsTheNamedBackEndAndOneFromBeforeIsPassedOnWhenItIsNamed) {
  for (const int signal : kStopSignals) std::signal(signal, SIG_DFL);
  catch_stop_signals();
  send_stop_signals_to(&backend);
  platform.clock.idle();
  ASSERT_EQ(quits, 0);  // nothing has come yet

  std::raise(SIGHUP);
  EXPECT_THROW(platform.clock.idle(), ProgramEnd);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(handler_of(SIGHUP), SIG_DFL);  // caught once: the next one ends the program

  send_stop_signals_to(nullptr);
  std::raise(SIGTERM);  // no back end to ask yet
  platform.clock.idle();
  EXPECT_EQ(quits, 1);
  send_stop_signals_to(&backend);
  EXPECT_THROW(platform.clock.idle(), ProgramEnd);
  EXPECT_EQ(quits, 2);
}

TEST_F(StopSignalsTest, ASignalTheParentIgnoredStaysIgnoredAndTheOthersAreCaught) {
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGHUP, SIG_DFL);

  catch_stop_signals();

  EXPECT_EQ(handler_of(SIGINT), SIG_IGN);
  EXPECT_NE(handler_of(SIGTERM), SIG_DFL);
  EXPECT_NE(handler_of(SIGHUP), SIG_DFL);
}

}  // namespace
}  // namespace lh
