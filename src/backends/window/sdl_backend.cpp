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

namespace {

// Where inputs go when nobody records them.
class NoLog final : public InputLog {
 public:
  void key(InputMoment /*at*/, const KeyPress& /*key*/) override {}
  void quit(InputMoment /*at*/, QuitCause /*cause*/) override {}
  void pause(InputMoment /*at*/) override {}
};
NoLog no_log;  // the log of a session nobody records

}  // namespace

SdlBackend::SdlBackend(PictureExchange& pictures, std::function<void()> picture_ready,
                       Options options)
    : pictures_(pictures),
      picture_ready_(std::move(picture_ready)),
      log_(&no_log),
      sixteen_colour_refused_(options.sixteen_colour_refused),
      clock_(std::move(options.now), options.start_of_day) {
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
  if (wake_fd_ < 0) limit = std::min(limit, kWithoutDescriptor);
  pollfd wake_up{.fd = wake_fd_, .events = POLLIN, .revents = 0};
  timespec timeout{};
  const bool forever = limit == GameClock::kForever;
  if (!forever) {
    timeout.tv_sec = static_cast<time_t>(limit.count() / 1000000000);
    timeout.tv_nsec = static_cast<long>(limit.count() % 1000000000);
  }
  if (ppoll(&wake_up, wake_fd_ < 0 ? 0 : 1, forever ? nullptr : &timeout, nullptr) > 0) {
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read_back = read(wake_fd_, &count, sizeof count);
  }
}

void SdlBackend::set_quit_action(std::function<void()> action) {
  quit_action_ = std::move(action);
}

void SdlBackend::record_to(InputLog& log) {
  log_ = &log;
}

void SdlBackend::replay(std::vector<ScheduledInput> inputs) {
  schedule_.reserve(inputs.size());
  for (const ScheduledInput& input : inputs) {
    if (const auto* key = std::get_if<KeyPress>(&input.what)) {
      schedule_.add_key(input.at, *key);
    } else {
      schedule_.add_quit(input.at);
    }
  }
  replaying_ = true;
}

void SdlBackend::key_arrival(const KeyPress& key) {
  if (replaying_) return;
  {
    std::lock_guard guard(mutex_);
    keys_.push_back(key);
  }
  wake();
}

void SdlBackend::pause() {
  {
    std::lock_guard guard(mutex_);
    pause_wanted_ = true;
  }
  wake();
}

void SdlBackend::resume() {
  {
    std::lock_guard guard(mutex_);
    pause_wanted_ = false;
  }
  wake();
}

void SdlBackend::request_quit(QuitCause cause) {
  quit_.store(static_cast<std::uint8_t>(static_cast<std::uint8_t>(cause) + 1));
  wake();
}

void SdlBackend::set_gain(double gain) {
  if (sound_) sound_->set_gain(gain);
}

void SdlBackend::end_sound() {
  timeline_.silence();
  if (sound_) sound_->stop();
}

void SdlBackend::publish_sound(const PlaybackPort& playback) {
  std::array<std::uint16_t, NoteTimeline::kAhead> voices{};
  playback.preview(voices);
  const std::uint64_t first =
      clock_.ticks() * static_cast<std::uint64_t>(kPlaybackTicksPerClockTick);
  timeline_.publish(first, clock_.instant_of_tick(clock_.ticks()), voices);
}

void SdlBackend::quit_now(QuitCause cause) {
  ++arrival_;  // a separate arrival of its own, after any keys of this idle
  log_->quit(moment(), cause);
  if (quit_action_) quit_action_();  // ends the program: does not return
  throw ProgramEnd{0};
}

void SdlBackend::enter_pause() {
  clock_.pause();
  log_->pause(moment());
  timeline_.silence();
  if (sound_) sound_->hold(true);
}

void SdlBackend::leave_pause(const PlaybackPort& playback) {
  clock_.resume();  // every tick from here on comes as much later as the pause lasted
  publish_sound(playback);
  if (sound_) sound_->hold(false);
}

void SdlBackend::deliver_scheduled(const ServicePorts& ports, InputMoment limit) {
  const bool quit = schedule_.deliver_until(limit, ports.keys);
  if (quit && quit_action_) quit_action_();  // ends the program
}

bool SdlBackend::take_arrivals(std::unique_lock<std::mutex>& lock, const ServicePorts& ports) {
  if (replaying_) {
    // A separate arrival: the next scheduled moment of this tick, all its inputs.
    const auto next = schedule_.separate_arrival(clock_.ticks(), arrival_);
    if (!next) return false;
    lock.unlock();
    arrival_ = next->arrival;
    deliver_scheduled(ports, *next);
    return true;
  }
  if (keys_.empty()) return false;
  std::vector<KeyPress> keys;
  keys.swap(keys_);
  lock.unlock();
  // Keys that came together arrive together: one wake of the game, in their order.
  ++arrival_;
  for (const KeyPress& key : keys) {
    log_->key(moment(), key);
    ports.keys.key_arrival(key);
  }
  return true;
}

void SdlBackend::idle(const ServicePorts& ports) {
  ports.picture.snapshot(pictures_.back());
  pictures_.publish();
  if (picture_ready_) picture_ready_();
  publish_sound(ports.playback);

  std::unique_lock lock(mutex_);
  for (;;) {
    if (const std::uint8_t quit = quit_.exchange(0); quit != 0) {
      lock.unlock();
      quit_now(static_cast<QuitCause>(quit - 1));
    }
    if (take_arrivals(lock, ports)) return;
    if (pause_wanted_ != clock_.paused()) {
      if (pause_wanted_) {
        enter_pause();
      } else {
        leave_pause(ports.playback);
      }
    }
    const GameClock::Duration until_tick = clock_.until_next_tick();
    if (until_tick == GameClock::Duration::zero()) break;
    lock.unlock();
    wait(until_tick);  // whatever comes meanwhile is taken on the next pass
    lock.lock();
  }
  lock.unlock();
  move_clock(ports);
}

void SdlBackend::move_clock(const ServicePorts& ports) {
  // The note queue's ticks only: the speaker renders from the published timeline.
  ports.playback.playback_ticks(static_cast<std::uint32_t>(kPlaybackTicksPerClockTick));
  clock_.idle();
  arrival_ = 0;
  publish_sound(ports.playback);
  // With the clock's move: everything up to arrival 0 of the new tick.
  if (replaying_) deliver_scheduled(ports, {clock_.ticks(), 0});
}

}  // namespace lh
