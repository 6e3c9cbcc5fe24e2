// Turns asynchronous happenings (a trapped key, the music running low, a failed
// platform operation) into calls of the game's handlers at the points the game
// chooses: handlers run only inside poll_events, on the game thread. Also holds the
// keyboard buffer read by poll_key and ends the program.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/event_sink.h"
#include "platform/numeric.h"
#include "platform/pc_keyboard.h"

namespace lh {

using Handler = std::function<void()>;

// The traps of the four cursor keys of the numeric keypad, built in, and the first
// of the user-defined keys, which the game defines as Escape.
constexpr int16 kTrapUp = 11;
constexpr int16 kTrapLeft = 12;
constexpr int16 kTrapRight = 13;
constexpr int16 kTrapDown = 14;
constexpr int16 kTrapEscape = 15;

// Thrown by end_program and caught where the game thread began: unwinds the game
// cleanly to main with the exit status.
struct ProgramEnd {
  int status = 0;
};

class KeyTraps final : public EventSink, public MusicEventLink, public KeyArrivalPort {
 public:
  static constexpr int kFirstKeyTrap = 1;
  static constexpr int kLastKeyTrap = 25;
  static constexpr int kFirstUserTrap = 15;
  static constexpr std::size_t kEventQueueSize = 42;
  static constexpr std::size_t kKeyboardBufferSize = 15;  // the PC type-ahead buffer

  KeyTraps();
  ~KeyTraps();
  KeyTraps(const KeyTraps&) = delete;
  KeyTraps& operator=(const KeyTraps&) = delete;

  // poll_events (EventSink), on the game thread: the common case, nothing to do, is
  // one atomic load of work_.
  void define_trap_key(int16 trap, std::string_view shift_and_scan);  // two characters
  void enable_trap(int16 trap);
  void disable_trap(int16 trap);
  void hold_trap(int16 trap);
  void set_trap_handler(int16 trap, Handler handler);
  void set_music_handler(int16 threshold, Handler handler);
  void music_event_on();
  void music_event_off();
  void set_failure_handler(Handler handler);
  void raise_failure(int error_code) override;
  std::string poll_key();
  [[noreturn]] void end_program(int status);

  bool in_failure() const;
  int last_failure() const;

  // Run by end_program before it unwinds: silences the voice and empties the queue.
  void set_end_hook(Handler hook);

  // Any thread: a key press or repeat arrives (releases are never reported).
  void key_arrival(const KeyPress& key) override;

  // MusicEventLink, any thread.
  bool music_event_armed() const override;
  int music_threshold() const override;
  void mark_music_hit() override;

 private:
  struct State;
  // The rest of poll_events: collect hits, then deliver at most one event.
  void deliver_pending() override;

  // work_ (EventSink) holds the hit marks (one bit per trap, set from any thread) and a
  // bit that is set while event_queue holds an entry.
  std::unique_ptr<State> state_;  // see key_traps.cpp
};

}  // namespace lh
