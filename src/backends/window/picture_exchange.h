// Hands finished pictures from the game thread to the window's thread: three slots,
// one being filled by the game, one waiting, one on show. Publishing and taking swap
// slot indices under a lock held for a few instructions; the 64 KB copies happen
// outside it, so neither thread ever waits for the other's copy.
#pragma once

#include <array>
#include <mutex>

#include "platform/backend.h"

namespace lh {

class PictureExchange {
 public:
  // Game thread: the slot the next picture is written into.
  Picture& back() { return slots_[back_]; }
  // Game thread: the picture in back() becomes the newest; a newer one replaces a
  // waiting one the window has not taken yet.
  void publish();

  // Window thread: takes the newest picture into front() if one arrived since the
  // last take; false when there is none.
  bool take_newest();
  // Window thread: the picture taken last (a black text screen before the first).
  const Picture& front() const { return slots_[front_]; }

 private:
  std::array<Picture, 3> slots_{};  // back, waiting and front, in whichever order
  std::mutex lock_;                 // guards the three indices and fresh_
  std::size_t back_ = 0;            // written by the game thread only
  std::size_t waiting_ = 1;         // the newest published picture
  std::size_t front_ = 2;           // read by the window thread only
  bool fresh_ = false;              // waiting_ holds a picture not yet taken
};

}  // namespace lh
