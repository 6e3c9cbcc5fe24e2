#include "platform/backend/web/web_backend.h"

#include <utility>

#include "platform/backend/web/web_picture.h"
#include "platform/pc_timer.h"

namespace lh {

WebBackend::WebBackend(WebPage& page, Options options)
    : page_(page),
      test_clock_(options.test_clock),
      clock_(std::move(options.now), options.start_of_day) {}

void WebBackend::idle(const ServicePorts& ports) {
  ports.picture.snapshot(picture_);
  picture_to_rgba(picture_, rgba_.data());
  page_.show(rgba_.data());
  for (;;) {
    while (const auto event = page_.next_event()) take(*event);
    if (clock_.paused()) {
      page_.wait(WebPage::kForever);  // nothing moves until a key press resumes
      continue;
    }
    if (test_clock_) {
      if (steps_allowed_ > 0) {
        --steps_allowed_;
        advance(ports);
        // The keys pressed while the clock stood come with the tick, all together.
        for (const KeyPress& key : arrivals_) ports.keys.key_arrival(key);
        arrivals_.clear();
        return;
      }
      if (told_waiting_at_ != clock_.ticks()) {
        told_waiting_at_ = clock_.ticks();
        page_.waiting_for_steps(clock_.ticks());
      }
      page_.wait(WebPage::kForever);
      continue;
    }
    if (!arrivals_.empty()) {
      // One arrival per idle point, the clock where it is: the game polls, runs the
      // handler and idles again, so quick presses within one tick each count.
      ports.keys.key_arrival(arrivals_.front());
      arrivals_.pop_front();
      return;
    }
    const GameClock::Duration until_tick = clock_.until_next_tick();
    if (until_tick <= GameClock::Duration::zero()) {
      advance(ports);
      return;
    }
    page_.wait(until_tick);
  }
}

void WebBackend::take(const PageEvent& event) {
  switch (event.kind) {
    case PageEvent::Kind::key:
      take_key(event.key_event());
      break;
    case PageEvent::Kind::hidden:
      pause();
      break;
    case PageEvent::Kind::shown:
      break;  // still paused: the next key press resumes, as after the Pause key
    case PageEvent::Kind::steps:
      if (event.steps > 0) steps_allowed_ += static_cast<std::uint64_t>(event.steps);
      break;
  }
}

void WebBackend::take_key(const WebKeyEvent& event) {
  const auto press = pc_key_press(event);
  if (clock_.paused()) {
    if (!press) return;  // a Shift or lock key alone does not resume
    clock_.resume();     // the key that resumes is swallowed, as the PC's was
    page_.paused_changed(false);
    return;
  }
  if (is_pause_key(event)) {
    pause();
    return;
  }
  if (press) arrivals_.push_back(*press);
}

void WebBackend::pause() {
  if (clock_.paused()) return;
  clock_.pause();
  page_.paused_changed(true);
}

void WebBackend::advance(const ServicePorts& ports) {
  // The playback ticks of the tick the clock leaves, then the clock moves on: the
  // same order as on the simulator's virtual clock.
  const std::uint64_t arriving_tick = clock_.ticks() + 1;
  synth_.advance_to_tick(ports.playback,
                         arriving_tick * static_cast<std::uint64_t>(kPlaybackTicksPerClockTick),
                         &samples_);
  clock_.idle();
  page_.play(samples_.data(), samples_.size());
  samples_.clear();
}

}  // namespace lh
