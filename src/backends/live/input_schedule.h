// Inputs given in advance, each due at a moment of the game clock, and handed over as
// the clock reaches it: the simulator's key lists and quits, and a demo replayed in a
// live back end. A pause among them changes nothing: the game clock stood still
// through it, so the game saw nothing of it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/backend.h"
#include "platform/input_moment.h"

namespace lh {

class InputSchedule {
 public:
  InputSchedule() = default;
  // A demo's inputs, as they were recorded: what a replay schedules. The list is taken
  // over, not copied, so a long demo is held once.
  explicit InputSchedule(std::vector<TimedInput> inputs);

  // Inputs of one moment come in the order given.
  void add(const TimedInput& input);
  // Room for `count` more inputs, for a long list given at once.
  void reserve(std::size_t count);

  // The moment of the next separate arrival within `tick`, after arrival `after`,
  // when that is what is due first; nothing otherwise.
  std::optional<InputMoment> separate_arrival(std::uint64_t tick, std::uint32_t after) const;
  // Hands every key due up to `limit` (those of moments already gone by too) to the
  // traps in order; the quit request among what was due, if any.
  std::optional<QuitCause> deliver_until(InputMoment limit, KeyArrivalPort& keys);

 private:
  // Puts the inputs not yet handed over in order of their moments, those of one moment
  // in the order given, when some came out of order.
  void settle() const;

  // The inputs, a few bytes each: a demo or key list of millions costs no more than its
  // records. Those before next_ are handed over; the rest are in order once settled.
  mutable std::vector<TimedInput> inputs_;
  std::size_t next_ = 0;         // the first input not yet handed over
  mutable bool settled_ = true;  // inputs_ from next_ on are in order
};

}  // namespace lh
