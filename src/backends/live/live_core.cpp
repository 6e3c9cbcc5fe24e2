#include "backends/live/live_core.h"

#include <utility>

#include "platform/key_traps.h"

namespace lh {

LiveCore::LiveCore(LiveHost& host, GameClock::TimeSource now,
                   std::chrono::microseconds start_of_day)
    : host_(host), clock_(std::move(now), start_of_day) {}

std::optional<bool> LiveCore::key(const std::optional<KeyPress>& press, bool repeat) {
  if (!press) return apply(PauseEvent::shift_or_lock_key, press);
  return apply(repeat ? PauseEvent::key_repeat : PauseEvent::key_press, press);
}

std::optional<bool> LiveCore::pause() {
  return apply(PauseEvent::pause, std::nullopt);
}

std::optional<bool> LiveCore::apply(PauseEvent event, const std::optional<KeyPress>& press) {
  std::lock_guard guard(mutex_);
  const bool was_paused = host_paused_;
  const PauseOutcome outcome = pause_rule(was_paused, event);
  host_paused_ = outcome.paused;
  if (outcome.paused != was_paused) {
    steps_.push_back({outcome.paused ? Step::Kind::pause : Step::Kind::resume, {}});
  }
  if (outcome.reaches_game) {
    if (!replayed_) {
      // The PC's type-ahead buffer holds 15 keys, and the BIOS dropped those that came
      // while it was full: more waiting than that is more than the game can use, and
      // each would cost an idle point (a picture drawn) before the clock may move.
      if (keys_waiting_ < KeyTraps::kKeyboardBufferSize) {
        steps_.push_back({Step::Kind::key, *press});
        ++keys_waiting_;
      }
    } else if (press->scan == kScanEscape) {
      request_quit(QuitCause::escape);  // leaving the replay
    }
  }
  if (outcome.paused == was_paused) return std::nullopt;
  return outcome.paused;
}

void LiveCore::request_quit(QuitCause cause) {
  quit_.store(static_cast<std::uint8_t>(static_cast<std::uint8_t>(cause) + 1));
}

void LiveCore::replay(InputSchedule inputs) {
  replayed_ = std::move(inputs);
}

void LiveCore::record(const TimedInput::What& what) {
  if (log_ != nullptr) log_->record({{clock_.ticks(), arrival_}, what});
}

void LiveCore::idle(const ServicePorts& ports) {
  host_.show(ports.picture);
  if (!clock_.paused()) host_.sound_from_now(ports.playback);
  for (;;) {
    host_.gather();
    if (take_steps(ports)) return;
    // A quit once the keys reported before it have arrived.
    if (const std::uint8_t quit = quit_.exchange(0); quit != 0) {
      quit_now(static_cast<QuitCause>(quit - 1));
    }
    if (take_scheduled(ports)) return;
    const GameClock::Duration until_tick =
        clock_.paused() ? GameClock::kForever : host_.until_next_tick(clock_);
    if (until_tick == GameClock::Duration::zero()) break;
    host_.wait(until_tick);  // whatever comes meanwhile is taken on the next pass
  }
  move_clock(ports);
}

bool LiveCore::take_steps(const ServicePorts& ports) {
  std::unique_lock lock(mutex_);
  while (!steps_.empty()) {
    const Step step = steps_.front();
    steps_.pop_front();
    if (step.kind == Step::Kind::key) --keys_waiting_;
    lock.unlock();
    switch (step.kind) {
      case Step::Kind::pause:
        clock_.pause();
        record(PauseInput{});
        host_.sound_paused();
        break;
      case Step::Kind::resume:
        clock_.resume();  // every tick from here on comes as much later as the pause lasted
        host_.sound_from_now(ports.playback);
        break;
      case Step::Kind::key:
        // Each key press or repeat is an arrival of its own: on the PC each was a
        // keyboard interrupt, and the game polled between any two of them.
        ++arrival_;
        record(step.key);
        ports.keys.key_arrival(step.key);
        return true;
    }
    lock.lock();
  }
  return false;
}

bool LiveCore::take_scheduled(const ServicePorts& ports) {
  if (!replayed_ || clock_.paused()) return false;
  const auto next = replayed_->separate_arrival(clock_.ticks(), arrival_);
  if (!next) return false;
  arrival_ = next->arrival;
  deliver_scheduled(*next, ports.keys);
  return true;
}

void LiveCore::deliver_scheduled(InputMoment limit, KeyArrivalPort& keys) {
  const auto quit = replayed_->deliver_until(limit, keys);
  if (quit && quit_action_) quit_action_();  // ends the program
}

void LiveCore::move_clock(const ServicePorts& ports) {
  host_.play_tick(ports.playback);
  clock_.idle();
  arrival_ = 0;
  // With the clock's move: everything up to arrival 0 of the new tick.
  if (replayed_) deliver_scheduled({clock_.ticks(), 0}, ports.keys);
}

void LiveCore::quit_now(QuitCause cause) {
  ++arrival_;  // a separate arrival of its own, after any keys before it
  record(cause);
  if (quit_action_) quit_action_();  // ends the program: does not return
  throw ProgramEnd{0};
}

}  // namespace lh
