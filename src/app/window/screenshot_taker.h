// Print Screen without holding the window: the picture is copied at the press and
// saved on a thread of its own, one screenshot at a time. A press while one is being
// saved is dropped (the title says so), so that a burst of presses costs one picture's
// work and the window keeps taking keys, Escape among them.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/backend.h"

namespace lh {

class ScreenshotTaker {
 public:
  // `save` writes the files of one picture and returns the title's few words about it
  // (on the saving thread); `wake` tells the window that a screenshot is done (from
  // the saving thread too).
  ScreenshotTaker(std::function<std::string(const Picture&)> save, std::function<void()> wake);
  ~ScreenshotTaker();  // finishes the screenshot being saved
  ScreenshotTaker(const ScreenshotTaker&) = delete;
  ScreenshotTaker& operator=(const ScreenshotTaker&) = delete;

  // Window thread: starts saving `picture`; the title's words for now.
  std::string take(const Picture& picture);
  // Window thread: the words about the screenshot that was saved last, once.
  std::optional<std::string> finished();

 private:
  void save_each();  // the saving thread

  std::function<std::string(const Picture&)> save_;  // writes one screenshot's files
  std::function<void()> wake_;                       // wakes the window when one is done
  std::mutex mutex_;                                 // guards the four below
  std::condition_variable wanted_;                   // a picture waits, or the end
  std::optional<Picture> waiting_;                   // the picture to save next
  bool busy_ = false;                                // a screenshot is being saved
  std::optional<std::string> done_;                  // the words about the last one
  bool ending_ = false;                              // the taker is going away
  std::thread saver_;                                // saves them, one at a time
};

}  // namespace lh
