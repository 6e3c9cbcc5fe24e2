// What every platform service needs of the event traps: a poll before each of its
// operations (trapped events are delivered between the game's steps) and a way to
// report a failed operation to the one failure handler.
#pragma once

#include <atomic>
#include <cstdint>

namespace lh {

constexpr int kIllegalFunctionCall = 5;  // the platform's error 5

class EventSink {
 public:
  // Delivers at most one pending trapped event. The common case, nothing pending, is
  // one atomic load, inline in every service operation: the game polls about 150
  // times a frame, and a call through the interface each time would cost more than
  // most of the operations themselves.
  void poll_events() {
    if (work_.load(std::memory_order_acquire) != 0) [[unlikely]] deliver_pending();
  }
  // A platform operation failed and did nothing: run the failure handler now.
  virtual void raise_failure(int error_code) = 0;

 protected:
  explicit EventSink(std::uint32_t work = 0) : work_(work) {}
  ~EventSink() = default;
  // The rest of a poll, run while work_ is not zero.
  virtual void deliver_pending() = 0;

  // Not zero while something may be waiting for a poll: the implementation's own
  // marks, set from any thread. (A test's fake that counts every poll keeps it set.)
  std::atomic<std::uint32_t> work_;
};

// What the music player needs of the music event's trap. Called from the playback
// side (audio thread or timer), so implementations are thread-safe.
class MusicEventLink {
 public:
  // True while the music event's trap is on or held: only then is a hit recorded.
  virtual bool music_event_armed() const = 0;
  // The low-water threshold n (1..32) set by set_music_handler.
  virtual int music_threshold() const = 0;
  // Record a low-water hit; delivered by the next poll_events on the game thread.
  virtual void mark_music_hit() = 0;

 protected:
  ~MusicEventLink() = default;
};

}  // namespace lh
