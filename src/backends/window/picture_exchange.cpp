/*
 * Swapping indices, never assigning them, keeps the three slots distinct, so neither thread's slot
 * is handed to the other.
 */
#include "backends/window/picture_exchange.h"

#include <utility>

namespace lh {

void PictureExchange::publish() {
  const std::lock_guard guard(lock_);
  std::swap(back_, waiting_);
  fresh_ = true;
}

bool PictureExchange::take_newest() {
  const std::lock_guard guard(lock_);
  if (!fresh_) return false;
  std::swap(front_, waiting_);
  fresh_ = false;
  return true;
}

}  // namespace lh
