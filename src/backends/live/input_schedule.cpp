#include "backends/live/input_schedule.h"

namespace lh {

void InputSchedule::add_key(InputMoment at, const KeyPress& key) {
  inputs_.emplace(at, Input{key});  // after those given before it
}

void InputSchedule::add_quit(InputMoment at) {
  inputs_.emplace(at, Input{.key = {}, .quit = true});
}

std::optional<InputMoment> InputSchedule::separate_arrival(std::uint64_t tick,
                                                           std::uint32_t after) const {
  if (inputs_.empty()) return std::nullopt;
  const InputMoment next = inputs_.begin()->first;
  if (next.tick != tick || next.arrival <= after) return std::nullopt;
  return next;
}

bool InputSchedule::deliver_until(InputMoment limit, KeyArrivalPort& keys) {
  bool quit = false;
  while (!inputs_.empty() && inputs_.begin()->first <= limit) {
    const Input input = inputs_.begin()->second;
    inputs_.erase(inputs_.begin());
    if (input.quit) {
      quit = true;
    } else {
      keys.key_arrival(input.key);
    }
  }
  return quit;
}

}  // namespace lh
