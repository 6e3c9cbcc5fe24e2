#include "backends/web/web_backend.h"

#include <algorithm>
#include <utility>

#include "backends/web/web_picture.h"
#include "platform/key_traps.h"
#include "platform/pc_timer.h"

namespace lh {

WebBackend::WebBackend(WebPage& page, Options options)
    : page_(page),
      test_clock_(options.test_clock),
      arrows_as_keypad_(options.arrows_as_keypad),
      now_(options.now),
      clock_(std::move(options.now), options.start_of_day) {}

void WebBackend::idle(const ServicePorts& ports) {
  ports.picture.snapshot(picture_);
  if (page_image_.update(picture_)) page_.show(page_image_.rgba());
  spoken_ = false;
  for (;;) {
    while (const auto event = page_.next_event()) take(*event);
    if (clock_.paused()) {
      page_.wait(WebPage::kForever);  // nothing moves until a key press resumes
      continue;
    }
    if (!spoken_) speak(ports.playback);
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
  const auto press = pc_key_press(event, arrows_as_keypad_);
  if (clock_.paused()) {
    if (!press) return;  // a Shift or lock key alone does not resume
    clock_.resume();     // the key that resumes is swallowed, as the PC's was
    page_.paused_changed(false);
    spoken_ = false;  // the page silenced the speaker: the sound goes to it again
    return;
  }
  if (is_pause_key(event)) {
    pause();
    return;
  }
  // The PC's type-ahead buffer holds 15 keys, and the BIOS dropped those that came
  // while it was full: more waiting than that is more than the game can use, and each
  // would cost an idle point (a picture drawn) before the clock may move.
  if (press && arrivals_.size() < KeyTraps::kKeyboardBufferSize) arrivals_.push_back(*press);
}

void WebBackend::pause() {
  if (clock_.paused()) return;
  clock_.pause();
  page_.paused_changed(true);
}

void WebBackend::speak(const PlaybackPort& playback) {
  // What sounds from the start of this tick on if nothing more is queued, rendered on
  // from the speaker as the tick began. A note the game has just played starts at this
  // tick, as the playback ticks will run it; should more come before the clock moves,
  // the next idle point renders the tick again, and the page replaces what it had.
  playback.preview(voices_);
  spoken_ = true;
  // In silence, once the page has been handed silence for all it has, and the last
  // tone's fading tail is over, nothing more need be rendered or handed over (most of
  // a flight): an empty span says so, and the output runs on in silence until the next
  // note's span brings it back onto the clock.
  const bool silent = std::none_of(voices_.begin(), voices_.end(), voice_sounds);
  if (silent && told_silence_ && synth_.quiet()) {
    page_.play(0, nullptr, 0, std::nullopt);
    return;
  }
  told_silence_ = silent;
  synth_.render_ahead(voices_, samples_);
  const std::uint64_t first_sample = tick_start_sample(synth_.playback_ticks_run(), kSampleRate);
  std::optional<double> now_sample;
  if (!test_clock_) {
    // Where the game clock stands in real time: its tick's start and the time since.
    const std::chrono::duration<double> since = now_() - clock_.instant_of_tick(clock_.ticks());
    now_sample = static_cast<double>(first_sample) + since.count() * kSampleRate;
  }
  page_.play(first_sample, samples_.data(), samples_.size(), now_sample);
}

void WebBackend::advance(const ServicePorts& ports) {
  // The playback ticks of the tick the clock leaves, then the clock moves on: the
  // same order as on the simulator's virtual clock. The speaker follows them over the
  // tick's samples, so that it stands as the next tick begins.
  const std::uint64_t next_tick =
      (clock_.ticks() + 1) * static_cast<std::uint64_t>(kPlaybackTicksPerClockTick);
  samples_.clear();
  synth_.advance_to_tick(ports.playback, next_tick, &samples_);
  clock_.idle();
}

}  // namespace lh
