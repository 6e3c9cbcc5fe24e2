#include "backends/live/input_schedule.h"

#include <algorithm>
#include <utility>

namespace lh {

InputSchedule::InputSchedule(std::vector<TimedInput> inputs) : inputs_(std::move(inputs)) {
  // A pause is no input the game sees: the clock stood still through it.
  std::erase_if(inputs_, [](const TimedInput& input) {
    return std::holds_alternative<PauseInput>(input.what);
  });
  settled_ = std::is_sorted(inputs_.begin(), inputs_.end(),
                            [](const TimedInput& a, const TimedInput& b) { return a.at < b.at; });
}

void InputSchedule::add(const TimedInput& input) {
  if (std::holds_alternative<PauseInput>(input.what)) return;
  if (!inputs_.empty() && input.at < inputs_.back().at) settled_ = false;
  inputs_.push_back(input);  // after those given before it
}

void InputSchedule::reserve(std::size_t count) {
  inputs_.reserve(inputs_.size() + count);
}

void InputSchedule::settle() const {
  if (settled_) return;
  std::stable_sort(inputs_.begin() + static_cast<std::ptrdiff_t>(next_), inputs_.end(),
                   [](const TimedInput& a, const TimedInput& b) { return a.at < b.at; });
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

std::optional<QuitCause> InputSchedule::deliver_until(InputMoment limit, KeyArrivalPort& keys) {
  std::optional<QuitCause> quit;
  // A key handed over may schedule another (a test's): settled again each time.
  for (; settle(), next_ < inputs_.size() && inputs_[next_].at <= limit;) {
    const TimedInput input = inputs_[next_++];
    if (const auto* key = std::get_if<KeyPress>(&input.what)) {
      keys.key_arrival(*key);
    } else if (const auto* cause = std::get_if<QuitCause>(&input.what)) {
      quit = *cause;
    }
  }
  // All handed over: the memory goes back.
  if (next_ == inputs_.size() && next_ > 0) {
    std::vector<TimedInput>().swap(inputs_);
    next_ = 0;
  }
  return quit;
}

}  // namespace lh
