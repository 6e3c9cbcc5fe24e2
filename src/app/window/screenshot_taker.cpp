/*
 * Passes one picture at a time from the window thread to a saving thread, through fields under one
 * mutex: take() fills the slot, save_each() empties it, and finished() collects the words.
 */
#include "app/window/screenshot_taker.h"

#include <utility>

namespace lh {

// The thread uses the other members at once, so saver_ must stay the last one declared.
ScreenshotTaker::ScreenshotTaker(std::function<std::string(const Picture&)> save,
                                 std::function<void()> wake)
    : save_(std::move(save)), wake_(std::move(wake)), saver_([this] { save_each(); }) {}

ScreenshotTaker::~ScreenshotTaker() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wanted_.notify_one();
  saver_.join();
}

std::string ScreenshotTaker::take(const Picture& picture) {
  {
    const std::lock_guard lock(mutex_);
    if (busy_) return "no screenshot: the last one is still being saved";
    busy_ = true;
    waiting_ = picture;
  }
  wanted_.notify_one();
  return "saving a screenshot";
}

std::optional<std::string> ScreenshotTaker::finished() {
  const std::lock_guard lock(mutex_);
  return std::exchange(done_, std::nullopt);
}

void ScreenshotTaker::save_each() {
  std::unique_lock lock(mutex_);
  while (true) {
    // A picture taken before the end is still saved: the player asked for it.
    wanted_.wait(lock, [this] { return waiting_.has_value() || ending_; });
    if (!waiting_) return;
    const Picture picture = *std::exchange(waiting_, std::nullopt);
    // Saving runs unlocked so that take() and finished() need not wait; busy_ stays true and turns
    // further pictures away.
    lock.unlock();
    std::string words = save_(picture);
    lock.lock();
    done_ = std::move(words);
    busy_ = false;
    lock.unlock();
    // Called unlocked, so the callback may itself call finished().
    wake_();
    lock.lock();
  }
}

}  // namespace lh
