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
      core_(*this, std::move(options.now), options.start_of_day) {}

void WebBackend::show(const PicturePort& picture) {
  picture.snapshot(picture_);
  if (page_image_.update(picture_)) page_.show(page_image_.rgba());
}

void WebBackend::gather() {
  while (const auto event = page_.next_event()) {
    std::optional<bool> changed;
    switch (event->kind) {
      case PageEvent::Kind::key:
        if (is_pause_key(event->key_event())) {
          changed = core_.pause();
        } else {
          changed = core_.key(pc_key_press(event->key_event(), arrows_as_keypad_), event->repeat);
        }
        break;
      case PageEvent::Kind::hidden:
        changed = core_.pause();
        break;
      case PageEvent::Kind::shown:
        break;  // still paused: the next key press resumes, as after the Pause key
      case PageEvent::Kind::steps:
        if (event->steps > 0) steps_allowed_ += static_cast<std::uint64_t>(event->steps);
        break;
      case PageEvent::Kind::quit:
        core_.request_quit(QuitCause::close);
        break;
    }
    if (changed) page_.paused_changed(*changed);
  }
}

GameClock::Duration WebBackend::until_next_tick(GameClock& clock) {
  if (!test_clock_) return clock.until_next_tick();
  if (steps_allowed_ > 0) return GameClock::Duration::zero();
  if (told_waiting_at_ != clock.ticks()) {
    told_waiting_at_ = clock.ticks();
    page_.waiting_for_steps(clock.ticks());
  }
  return GameClock::kForever;
}

void WebBackend::sound_from_now(const PlaybackPort& playback) {
  // A note the game has just played starts at this tick, as the playback ticks will
  // run it; should more come before the clock moves, the next idle point renders the
  // tick again, and the page replaces what it had.
  playback.preview(voices_);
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
    const GameClock& clock = core_.clock();
    const std::chrono::duration<double> since = now_() - clock.instant_of_tick(clock.ticks());
    now_sample = static_cast<double>(first_sample) + since.count() * kSampleRate;
  }
  page_.play(first_sample, samples_.data(), samples_.size(), now_sample);
}

void WebBackend::play_tick(PlaybackPort& playback) {
  if (test_clock_) --steps_allowed_;
  const std::uint64_t next_tick =
      (core_.clock().ticks() + 1) * static_cast<std::uint64_t>(kPlaybackTicksPerClockTick);
  samples_.clear();
  synth_.advance_to_tick(playback, next_tick, &samples_);
}

}  // namespace lh
