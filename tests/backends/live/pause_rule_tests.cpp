// The pause rule, every state against every event.
#include <gtest/gtest.h>

#include "backends/live/pause_rule.h"

namespace lh {
namespace {

// Each of the four events has a row for either state; an event added to PauseEvent needs two more,
// since the loop runs only the rows listed.
TEST(PauseRule, EveryStateAndEvent) {
  using E = PauseEvent;
  const struct {
    bool paused;
    PauseEvent event;
    // The state after the event, and whether the game gets the key: a press while paused gives
    // false for both.
    PauseOutcome next;
  } cases[] = {
      {false, E::pause, {.paused = true, .reaches_game = false}},
      {false, E::key_press, {.paused = false, .reaches_game = true}},
      {false, E::key_repeat, {.paused = false, .reaches_game = true}},
      {false, E::shift_or_lock_key, {.paused = false, .reaches_game = false}},
      {true, E::pause, {.paused = true, .reaches_game = false}},
      {true, E::key_press, {.paused = false, .reaches_game = false}},  // resumes, swallowed
      {true, E::key_repeat, {.paused = true, .reaches_game = false}},
      {true, E::shift_or_lock_key, {.paused = true, .reaches_game = false}},  // Alt+Tab back
  };
  for (const auto& c : cases) {
    // A failure shows the event as its enum number, not its name.
    SCOPED_TRACE(testing::Message() << "paused " << c.paused << ", event "
                                    << static_cast<int>(c.event));
    EXPECT_EQ(pause_rule(c.paused, c.event), c.next);
  }
}

}  // namespace
}  // namespace lh
