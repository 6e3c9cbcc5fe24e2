// The back end of the game a player runs: the host's time of day as the clock, real
// sleeps between ticks, and the finished picture handed to the window at every idle
// point. Runs on the game thread; request_quit may come from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/backend.h"
#include "platform/backend/common/real_time_source.h"
#include "platform/backend/sdl/picture_exchange.h"

namespace lh {

class SdlBackend final : public Backend {
 public:
  // pictures: where each idle point's picture goes. picture_ready: tells the window's
  // thread that one is waiting (cheap, thread-safe).
  SdlBackend(PictureExchange& pictures, std::function<void()> picture_ready);

  std::uint32_t time_of_day_tick() override;
  // Publishes the picture, runs a pending quit request, then sleeps until the next tick.
  void idle(const ServicePorts& ports) override;
  // The window shows every mode.
  bool mode_available(DisplayMode mode) const override;

  // Set before the game thread starts: what a quit request runs on the game thread.
  // The game passes its quit_game, so closing the window ends the program exactly as
  // Escape does: screen cleared, text mode, exit status 0.
  void set_quit_action(std::function<void()> action);
  // Any thread: the window was closed or the program was told to stop (SIGINT,
  // SIGTERM). The game thread acts on it at its next idle point, within a tick.
  void request_quit();

 private:
  PictureExchange& pictures_;                // the hand-over to the window's thread
  std::function<void()> picture_ready_;      // wakes the window's thread
  std::function<void()> quit_action_;        // the game's quit_game
  std::atomic<bool> quit_requested_{false};  // set by request_quit, taken at idle
  RealTimeSource time_;                      // the host's time of day, read once at start
};

}  // namespace lh
