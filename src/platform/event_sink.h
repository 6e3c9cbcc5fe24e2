// What every platform service needs of the event traps: a poll before each of its
// operations (trapped events are delivered between the game's steps) and a way to
// report a failed operation to the one failure handler.
#pragma once

namespace lh {

constexpr int kIllegalFunctionCall = 5;  // the platform's error 5

class EventSink {
 public:
  // Delivers at most one pending trapped event; cheap when nothing is pending.
  virtual void poll_events() = 0;
  // A platform operation failed and did nothing: run the failure handler now.
  virtual void raise_failure(int error_code) = 0;

 protected:
  ~EventSink() = default;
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
