/*
 * Connects the live core, run by the game thread, to a window thread and an audio callback. Key,
 * pause and quit reports go into the core and then write an eventfd, which ends the game thread's
 * sleep in the wait. In the other direction the core's host calls publish pictures through the
 * exchange and upcoming notes through the timeline, which the sound device reads on its own
 * thread.
 */
#include "backends/window/sdl_backend.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <utility>

#include "backends/window/sdl_audio.h"
#include "platform/pc_timer.h"

namespace lh {

SdlBackend::SdlBackend(PictureExchange& pictures, std::function<void()> picture_ready,
                       Options options)
    : pictures_(pictures),
      picture_ready_(std::move(picture_ready)),
      sixteen_colour_refused_(options.sixteen_colour_refused),
      core_(*this, std::move(options.now), options.start_of_day) {
  // Without the wake-up descriptor (the system is out of them) the wait looks for
  // inputs every millisecond instead: slower to wake, never stuck.
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (options.sound) sound_ = std::make_unique<SdlSound>(timeline_);
}

SdlBackend::~SdlBackend() {
  if (wake_fd_ >= 0) close(wake_fd_);
}

void SdlBackend::wake() {
  if (wake_fd_ < 0) return;
  const std::uint64_t one = 1;
  // Async-signal-safe; a full counter means a wake is pending anyway.
  [[maybe_unused]] const ssize_t written = write(wake_fd_, &one, sizeof one);
}

void SdlBackend::wait(GameClock::Duration limit) {
  constexpr GameClock::Duration kWithoutDescriptor = std::chrono::milliseconds(1);
  // Shortened before the test for forever, so without a descriptor even an endless wait becomes 1
  // ms sleeps.
  if (wake_fd_ < 0) limit = std::min(limit, kWithoutDescriptor);
  pollfd wake_up{.fd = wake_fd_, .events = POLLIN, .revents = 0};
  timespec timeout{};
  const bool forever = limit == GameClock::kForever;
  if (!forever) {
    // Split for timespec: 1,500,000,000 ns becomes 1 s and 500,000,000 ns.
    timeout.tv_sec = static_cast<time_t>(limit.count() / 1000000000);
    timeout.tv_nsec = static_cast<long>(limit.count() % 1000000000);
  }
  if (ppoll(&wake_up, wake_fd_ < 0 ? 0 : 1, forever ? nullptr : &timeout, nullptr) > 0) {
    // One read resets the counter, however many wakes added to it; left unread, it would end every
    // later wait at once.
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read_back = read(wake_fd_, &count, sizeof count);
  }
}

std::optional<bool> SdlBackend::key(const std::optional<KeyPress>& press, bool repeat) {
  const auto changed = core_.key(press, repeat);
  // After the core has the report: woken earlier, the game thread could find nothing and sleep
  // again.
  wake();
  return changed;
}

std::optional<bool> SdlBackend::pause() {
  const auto changed = core_.pause();
  wake();
  return changed;
}

void SdlBackend::request_quit(QuitCause cause) {
  core_.request_quit(cause);
  wake();
}

void SdlBackend::set_gain(double gain) {
  if (sound_) sound_->set_gain(gain);
}

void SdlBackend::end_sound() {
  timeline_.silence();
  if (sound_) sound_->stop();
}

void SdlBackend::show(const PicturePort& picture) {
  picture.snapshot(pictures_.back());
  pictures_.publish();
  if (picture_ready_) picture_ready_();
}

void SdlBackend::sound_from_now(const PlaybackPort& playback) {
  std::array<std::uint16_t, NoteTimeline::kAhead> voices{};
  playback.preview(voices);
  const GameClock& clock = core_.clock();
  const std::uint64_t first = clock.ticks() * static_cast<std::uint64_t>(kPlaybackTicksPerClockTick);
  timeline_.publish(first, clock.instant_of_tick(clock.ticks()), voices);
  // Reopened only after publishing, since a device takes its first view of the timeline as it
  // opens.
  if (sound_) sound_->hold(false);
}

void SdlBackend::sound_paused() {
  timeline_.silence();
  if (sound_) sound_->hold(true);
}

void SdlBackend::play_tick(PlaybackPort& playback) {
  playback.playback_ticks(static_cast<std::uint32_t>(kPlaybackTicksPerClockTick));
}

}  // namespace lh
