/*
 * Follows a flight from its start to its end with one flag, and at the end takes a snapshot of the
 * game's state, which is kept for last_run and handed to the listener.
 */
#include "app/runs/run_watcher.h"

namespace lh {

void RunWatcher::on_event(GameEvent event) {
  std::optional<RunEnding> ending;
  switch (event) {
    case GameEvent::Flight:
      flying_ = true;
      return;
    case GameEvent::BlowUp:
      ending = RunEnding::crash;
      break;
    case GameEvent::Escape:
      ending = RunEnding::escape;
      break;
    case GameEvent::Quit:
      // Quitting from the title or the closing box ends no run: the last one has ended.
      if (!flying_) return;
      ending = RunEnding::quit;
      break;
    default:
      return;
  }
  flying_ = false;
  // Stored before the listener is called, so last_run already gives this run if asked from there.
  last_ended_ = facts_now(*ending);
  if (ended_) ended_(*last_ended_);
}

RunFacts RunWatcher::last_run() const {
  return last_ended_ ? *last_ended_ : facts_now(RunEnding::none);
}

RunFacts RunWatcher::facts_now(RunEnding ending) const {
  RunFacts facts;
  // Until watch has been called the numbers stay zero.
  if (state_ != nullptr) {
    facts.score = state_->score;
    facts.high_score = state_->high_score;
    facts.distance = state_->distance;
    facts.checkpoint = state_->checkpoint;
  }
  facts.ending = ending;
  facts.end_tick = tick_ ? tick_() : 0;
  return facts;
}

}  // namespace lh
