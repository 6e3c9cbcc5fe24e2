// The trace's frame record: every GameState field under its own name, in the record's
// order, arrays from element 1. A flight writes one every frame, and most of its
// fields read as they did the frame before, so a writer keeps what it wrote last for
// the fields that seldom change and copies that text while they stay as they were.
#pragma once

#include <cstdint>
#include <string>

#include "app/simulator/record_buffer.h"
#include "game/game_state.h"

namespace lh {

// What the last frame record wrote for its slow fields: each value with the text it
// gave (key included). Empty until the first record.
class FrameRecordMemo {
 public:
  template <typename Value>
  struct Remembered {
    Value value{};
    std::string text;  // ,"key":value as written for `value`
    bool known = false;
  };

  Remembered<std::uint32_t> high_score;  // the single's bits
  Remembered<OneBased<int16, kStarCount>> star_x, star_speed, star_under;
  Remembered<std::uint32_t> score;
  Remembered<std::string> message;
  Remembered<OneBased<int16, kColourEntries>> colour_table;
  Remembered<std::string> last_key, frame_key;
  Remembered<OneBased<std::string, kTuneEntries>> tune;
};

// Appends the frame record of `state` at `tick`, without its line end; `memo` holds
// what the record before it wrote, and is brought up to date.
void append_frame_record(RecordBuffer& out, std::uint64_t tick, const GameState& state, bool hit,
                         FrameRecordMemo& memo);
// The same with nothing remembered: every field formatted.
void append_frame_record(RecordBuffer& out, std::uint64_t tick, const GameState& state, bool hit);

}  // namespace lh
