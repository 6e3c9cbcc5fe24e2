// When the game pauses and when it goes on, the same in every live host. The Pause
// key or the game going out of sight (focus lost, tab hidden) pauses it; the next
// real key press resumes it and goes nowhere else, as the PC's did. A shift or lock
// key alone does not resume (coming back with Alt+Tab must not), nor does a held
// key's automatic repeat.
#pragma once

#include <cstdint>

namespace lh {

// What the host reports, as the pause rule sees it.
enum class PauseEvent : std::uint8_t {
  pause,              // the Pause key, focus lost, the tab hidden
  key_press,          // a key that reaches the game going down
  key_repeat,         // the automatic repeat of a held key
  shift_or_lock_key,  // a shift or lock key alone, or a key the PC keyboard lacks
};

struct PauseOutcome {
  bool paused = false;        // the state after the event
  bool reaches_game = false;  // the event is a key the game sees
  bool operator==(const PauseOutcome&) const = default;
};

constexpr PauseOutcome pause_rule(bool paused, PauseEvent event) {
  switch (event) {
    case PauseEvent::pause:
      return {.paused = true, .reaches_game = false};
    case PauseEvent::key_press:
      return {.paused = false, .reaches_game = !paused};  // swallowed if it resumes
    case PauseEvent::key_repeat:
      return {.paused = paused, .reaches_game = !paused};
    case PauseEvent::shift_or_lock_key:
      break;
  }
  return {.paused = paused, .reaches_game = false};
}

}  // namespace lh
