#include "backends/live/note_timeline.h"

#include <algorithm>
#include <cmath>

#include "backends/live/speaker_rule.h"
#include "backends/live/synth.h"
#include "platform/pc_timer.h"

namespace lh {

namespace {

constexpr double kPlaybackTicksPerSecond =
    static_cast<double>(kTimerInputHz) / static_cast<double>(kTimerCountsPerPlaybackTick);
// The speaker's following rule (speaker_rule.inc), in the renderer's units.
constexpr auto kQuietStepTolerance = static_cast<double>(speaker_rule::quiet_step_ticks);
constexpr auto kLongestCatchUp = static_cast<std::uint64_t>(speaker_rule::longest_catch_up_ticks);
constexpr auto kKeptGap = static_cast<double>(speaker_rule::kept_gap_ticks);
constexpr auto kHardStepTolerance = static_cast<double>(speaker_rule::longest_lag_ticks);
// A callback's clock reading further than this from the device's pace is a new start
// of the device (the first buffer, a stall): the pace starts again from it.
constexpr std::chrono::milliseconds kDeviceRestart{20};
// Otherwise the pace leans this much of the way towards each reading.
constexpr int kDevicePull = 16;

}  // namespace

void NoteTimeline::publish(std::uint64_t first_tick, Instant first_instant,
                           const std::array<std::uint16_t, kAhead>& voices) {
  std::lock_guard guard(mutex_);
  if (!view_.sounding) view_.start_tick = first_tick;
  view_.sounding = true;
  view_.first_tick = first_tick;
  view_.first_instant = first_instant;
  for (std::size_t i = 0; i < kAhead; ++i) {
    const std::uint64_t tick = first_tick + i;
    view_.ticks[tick % kKept] = tick;
    view_.voices[tick % kKept] = voices[i];
  }
}

void NoteTimeline::silence() {
  std::lock_guard guard(mutex_);
  view_.sounding = false;
}

NoteTimeline::View NoteTimeline::view() const {
  std::lock_guard guard(mutex_);
  return view_;
}

bool NoteTimeline::try_view(View& into) const {
  std::unique_lock guard(mutex_, std::try_to_lock);
  if (!guard.owns_lock()) return false;
  into = view_;
  return true;
}

TimelineRenderer::TimelineRenderer(std::uint32_t sample_rate, std::chrono::nanoseconds delay)
    : ticks_per_sample_(kPlaybackTicksPerSecond / static_cast<double>(sample_rate)),
      delay_(delay),
      voice_(sample_rate) {}

double TimelineRenderer::position_at(const NoteTimeline::View& view,
                                     NoteTimeline::Instant now) const {
  const std::chrono::duration<double> since = now - delay_ - view.first_instant;
  return static_cast<double>(view.first_tick) + since.count() * kPlaybackTicksPerSecond;
}

void TimelineRenderer::render(const NoteTimeline::View& view, NoteTimeline::Instant now,
                              std::int16_t* out, std::size_t n) {
  const auto buffer_time = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::duration<double>(static_cast<double>(n) * ticks_per_sample_ /
                                    kPlaybackTicksPerSecond));
  if (!view.sounding) {
    // Paused or ended: silence, and the position follows the game clock again after.
    voice_.set_divisor(0);
    voice_.render(out, n);
    in_step_ = false;
    was_sounding_ = false;
    device_now_ = now + buffer_time;
    return;
  }
  if (!in_step_ || now - device_now_ > kDeviceRestart || device_now_ - now > kDeviceRestart) {
    device_now_ = now;
  } else {
    device_now_ += (now - device_now_) / kDevicePull;
  }
  const double target = position_at(view, device_now_);
  device_now_ += buffer_time;
  if (!in_step_) {
    // A new start: from where the sound began, should the device come later than the
    // game clock's delay allows (the first note is not cut), up to the longest lag.
    position_ = std::max(target - kHardStepTolerance,
                         std::min(target, static_cast<double>(view.start_tick)));
    in_step_ = true;
  }
  std::size_t done = 0;
  while (done < n) {
    const double target_here = target + static_cast<double>(done) * ticks_per_sample_;
    const double behind = target_here - position_;
    auto tick = static_cast<std::uint64_t>(std::max(0.0, std::floor(position_)));
    // Before the game clock's first tick (a device that starts early) nothing sounds.
    std::uint16_t divisor = position_ < 0.0 ? std::uint16_t{0} : view.voice_at(tick);
    double to = position_;
    if (std::abs(behind) > kHardStepTolerance) {
      to = target_here;
    } else if (std::abs(behind) > kQuietStepTolerance && !voice_sounds(divisor)) {
      // Out of step in silence: onto the game clock as far as silence allows, so
      // that no tone is skipped or played twice. Behind, the silence before the next
      // tone is cut short, down to a gap still heard as one; ahead, the silence
      // after the last tone is drawn out.
      const auto clock_tick = static_cast<std::uint64_t>(std::max(0.0, std::floor(target_here)));
      if (behind > 0) {
        const auto beyond = clock_tick + static_cast<std::uint64_t>(kKeptGap);
        std::uint64_t next = tick;
        while (next < beyond && !voice_sounds(view.voice_at(next))) ++next;
        to = next == beyond ? target_here
                            : std::min(target_here, static_cast<double>(next) - kKeptGap);
      } else {
        std::uint64_t last = tick;
        while (last > clock_tick && !voice_sounds(view.voice_at(last - 1))) --last;
        to = std::max(target_here, static_cast<double>(last));
      }
    }
    if (behind > 0 ? to > position_ : to < position_) {
      position_ = to;
      tick = static_cast<std::uint64_t>(std::max(0.0, std::floor(position_)));
      divisor = position_ < 0.0 ? std::uint16_t{0} : view.voice_at(tick);
    }
    if (!was_sounding_ && voice_sounds(divisor)) {
      // A tone after silence: if the game queued it only after the renderer had gone
      // past its first ticks (a long frame at the start of a tick), it is heard from
      // its beginning, a little late, rather than cut short.
      std::uint64_t onset = tick;
      while (onset > 0 && tick - onset < kLongestCatchUp && view.voice_at(onset - 1) == divisor) {
        --onset;
      }
      if (onset != tick) {
        position_ = static_cast<double>(onset);
        tick = onset;
      }
    }
    // The samples that stay in this playback tick (or before the first).
    const double tick_end = position_ < 0.0 ? 0.0 : static_cast<double>(tick) + 1.0;
    const double samples_left = std::ceil((tick_end - position_) / ticks_per_sample_);
    const std::size_t chunk =
        std::min(n - done, static_cast<std::size_t>(std::max(1.0, samples_left)));
    voice_.set_divisor(divisor);
    voice_.render(out + done, chunk);
    was_sounding_ = voice_sounds(divisor);
    done += chunk;
    position_ += static_cast<double>(chunk) * ticks_per_sample_;
  }
}

}  // namespace lh
