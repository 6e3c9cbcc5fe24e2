#include "backends/live/input_schedule.h"

#include <algorithm>

namespace lh {

void InputSchedule::add_key(InputMoment at, const KeyPress& key) {
  if (!inputs_.empty() && at < inputs_.back().at) settled_ = false;
  inputs_.push_back({at, key});  // after those given before it
}

void InputSchedule::add_quit(InputMoment at) {
  if (!inputs_.empty() && at < inputs_.back().at) settled_ = false;
  inputs_.push_back({.at = at, .key = {}, .quit = true});
}

void InputSchedule::reserve(std::size_t count) {
  inputs_.reserve(inputs_.size() + count);
}

void InputSchedule::settle() const {
  if (settled_) return;
  std::stable_sort(inputs_.begin() + static_cast<std::ptrdiff_t>(next_), inputs_.end(),
                   [](const Input& a, const Input& b) { return a.at < b.at; });
  settled_ = true;
}

std::optional<InputMoment> InputSchedule::separate_arrival(std::uint64_t tick,
                                                           std::uint32_t after) const {
  settle();
  if (next_ == inputs_.size()) return std::nullopt;
  const InputMoment next = inputs_[next_].at;
  if (next.tick != tick || next.arrival <= after) return std::nullopt;
  return next;
}

bool InputSchedule::deliver_until(InputMoment limit, KeyArrivalPort& keys) {
  settle();
  bool quit = false;
  // A key handed over may schedule another (a test's): settled again each time.
  for (; settle(), next_ < inputs_.size() && inputs_[next_].at <= limit;) {
    const Input input = inputs_[next_++];
    if (input.quit) {
      quit = true;
    } else {
      keys.key_arrival(input.key);
    }
  }
  // All handed over: the memory goes back.
  if (next_ == inputs_.size() && next_ > 0) {
    std::vector<Input>().swap(inputs_);
    next_ = 0;
  }
  return quit;
}

}  // namespace lh
