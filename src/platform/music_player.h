// The single square-wave voice: music strings are parsed into timed tone and
// silence entries in note_queue, which a playback clock works off in the background.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/backend.h"
#include "platform/event_sink.h"
#include "platform/numeric.h"
#include "platform/pc_timer.h"

namespace lh {

constexpr std::uint16_t kSilenceDivisor = 18;  // 1193180 / 18 Hz: inaudible

struct NoteEntry {
  bool counted = false;       // a note, rest or pause; false: an articulation gap
  std::uint16_t ticks = 0;    // playback ticks
  std::uint16_t divisor = 0;  // tone at 1193180 / divisor Hz; kSilenceDivisor for silence
};

class MusicPlayer final : public PlaybackPort {
 public:
  static constexpr std::size_t kQueueSize = 38;

  // time: idled during the full-queue and foreground waits. events: polled on entry
  // to play, failures raised to it. link: the music event's trap.
  MusicPlayer(TimePort& time, EventSink& events, MusicEventLink& link);
  ~MusicPlayer();
  MusicPlayer(const MusicPlayer&) = delete;
  MusicPlayer& operator=(const MusicPlayer&) = delete;

  // Game thread.
  void play(std::string_view music);
  // Silences the voice, empties the queue and stops the playback clock.
  void stop();
  // Observer of every play call, for the simulator's trace (string as passed). There is
  // one at most: setting another while one is set throws std::logic_error; an empty
  // function removes it.
  void set_play_observer(std::function<void(std::string_view)> observer);

  // Playback side (audio callback, timer thread or the headless back end): one tick.
  void playback_tick() override;
  // `count` ticks under one hold of the queue's lock.
  void playback_ticks(std::uint32_t count) override;
  // The divisor now sounding; 0 while the voice is silent (stopped or empty queue).
  std::uint16_t voice_divisor() const override;
  void preview(std::span<std::uint16_t> voices) const override;
  bool playback_running() const;

  // Inspection (any thread).
  std::size_t queued_entries() const;
  int counted_waiting() const;

 private:
  struct State;
  std::unique_ptr<State> state_;  // see music_player.cpp
};

}  // namespace lh
