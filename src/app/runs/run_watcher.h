// Watches the game from outside, as the simulator's trace does, and notes each run's
// facts at the moment it ends: the blow-up, the escape, or the program's end while the
// ship flies. The game's rules are untouched; this only reads its state.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "app/runs/run_facts.h"
#include "game/game.h"

namespace lh {

class RunWatcher final : public GameObserver {
 public:
  // `tick` gives the tick the game is in; `ended` (may be empty) hears each run's
  // facts as it ends, on the game's thread.
  RunWatcher(std::function<std::uint64_t()> tick, std::function<void(const RunFacts&)> ended)
      : tick_(std::move(tick)), ended_(std::move(ended)) {}

  // The state the game keeps; set once the game exists, before it runs.
  void watch(const GameState& state) { state_ = &state; }

  void on_event(GameEvent event) override;

  // The last run that ended; else the game as it stands (ending none).
  RunFacts last_run() const;

 private:
  RunFacts facts_now(RunEnding ending) const;

  std::function<std::uint64_t()> tick_;              // the game's clock tick
  std::function<void(const RunFacts&)> ended_;       // who hears of a run's end
  const GameState* state_ = nullptr;                 // the game's variables, read only
  bool flying_ = false;                              // a flight has begun and not ended
  std::optional<RunFacts> last_ended_;               // the latest run that ended
};

}  // namespace lh
