/*
 * Joins the game thread to the window: an idle call hands over the finished picture before it
 * looks for a quit request or sleeps, so the window can show that frame during the wait.
 */
#include "platform/backend/sdl/sdl_backend.h"

#include <utility>

namespace lh {

SdlBackend::SdlBackend(PictureExchange& pictures, std::function<void()> picture_ready)
    : pictures_(pictures), picture_ready_(std::move(picture_ready)) {}

std::uint32_t SdlBackend::time_of_day_tick() {
  return time_.tick();
}

bool SdlBackend::mode_available(DisplayMode /*mode*/) const {
  return true;
}

void SdlBackend::set_quit_action(std::function<void()> action) {
  quit_action_ = std::move(action);
}

void SdlBackend::request_quit() {
  quit_requested_.store(true, std::memory_order_release);
}

void SdlBackend::idle(const ServicePorts& ports) {
  ports.picture.snapshot(pictures_.back());
  pictures_.publish();
  if (picture_ready_) picture_ready_();
  // The exchange reads and clears the flag in one step, so a request made meanwhile is kept for
  // the next idle.
  if (quit_requested_.exchange(false, std::memory_order_acq_rel) && quit_action_) {
    quit_action_();  // ends the program: does not return
  }
  time_.sleep_until_next_tick();
}

}  // namespace lh
