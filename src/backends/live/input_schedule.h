// Inputs given in advance, each due at a moment of the game clock, and handed over as
// the clock reaches it: the simulator's key lists and quits, and a demo replayed in
// the window.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "platform/backend.h"
#include "platform/input_moment.h"
#include "platform/key_traps.h"

namespace lh {

class InputSchedule {
 public:
  // Inputs of one moment come in the order given.
  void add_key(InputMoment at, const KeyPress& key);
  // A quit request (the window closed, a signal), taken after its moment's keys.
  void add_quit(InputMoment at);

  // The moment of the next separate arrival within `tick`, after arrival `after`,
  // when that is what is due first; nothing otherwise.
  std::optional<InputMoment> separate_arrival(std::uint64_t tick, std::uint32_t after) const;
  // Hands every key due up to `limit` (those of moments already gone by too) to the
  // traps in order; true when a quit request was among what was due.
  bool deliver_until(InputMoment limit, KeyArrivalPort& keys);

 private:
  struct Input {
    KeyPress key;
    bool quit = false;
  };
  std::multimap<InputMoment, Input> inputs_;  // by moment, in given order within one
};

}  // namespace lh
