// What the speaker sounds, on the game clock, for a back end whose audio runs on a
// thread of its own. The game thread works the note queue off at its idle points (32
// playback ticks per game tick, as everywhere) and, at each idle point, publishes
// what the coming playback ticks will sound and where the game clock stands in real
// time. The audio thread renders from that alone: it never touches the note queue,
// so the music's counting and low-water events are those of the game clock, and the
// sound follows the game clock, a fixed short delay behind it.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "backends/live/speaker_rule.h"
#include "platform/square_voice.h"

namespace lh {

class NoteTimeline {
 public:
  using Instant = std::chrono::steady_clock::time_point;
  // Playback ticks published ahead: eight game ticks, so that the sound carries on
  // through a slow frame as the note queue says it will.
  static constexpr std::size_t kAhead = 256;
  // Playback ticks kept: those published ahead and three times as many gone by, which
  // the sound, behind the game clock by its delay and by however late the device is,
  // may still be rendering.
  static constexpr std::size_t kKept = 4 * kAhead;
  // How far the sound may fall behind the game clock (past its set delay) rather than
  // skip what it has not played yet (speaker_rule.inc): about 0.9 s, longer than the
  // slowest start of a sound server we have seen (PulseAudio's first buffers, 0.6 s).
  static constexpr auto kLongestLag = static_cast<std::size_t>(speaker_rule::longest_lag_ticks);
  static_assert(kLongestLag + kAhead <= kKept, "the lag stays within what is kept");

  // Game thread. `first_tick` is the playback tick (counted from the game clock's
  // start) that sounds voices[0], beginning at the real instant `first_instant`.
  void publish(std::uint64_t first_tick, Instant first_instant,
               const std::array<std::uint16_t, kAhead>& voices);
  // Game thread: the game is paused, or has ended; nothing sounds until the next publish.
  void silence();

  struct View {
    bool sounding = false;         // false: paused or ended, nothing to render
    std::uint64_t start_tick = 0;  // where the sound began again: the first publication
                                   // after the start, a pause or an end
    std::uint64_t first_tick = 0;  // the latest publication's first playback tick
    Instant first_instant{};       // and when it begins in real time
    // What sounds at playback tick p, kept at p % kKept with p itself (a slot of
    // another tick is silence: nothing was published there).
    std::array<std::uint64_t, kKept> ticks{};
    std::array<std::uint16_t, kKept> voices{};

    std::uint16_t voice_at(std::uint64_t tick) const {
      const std::size_t slot = tick % kKept;
      return ticks[slot] == tick ? voices[slot] : std::uint16_t{0};
    }
  };
  // Audio thread: a consistent copy.
  View view() const;
  // Audio thread: the latest publication copied into `into`, unless the game thread is
  // publishing at this moment (false: `into` is left as it was). The audio thread then
  // renders from what it had, published far enough ahead, rather than wait on a game
  // thread that a busy machine may have stopped in the middle of its publication.
  bool try_view(View& into) const;

 private:
  mutable std::mutex mutex_;  // held only to copy the view in or out
  View view_;                 // the latest publication
};

// The audio thread's side: renders samples for real instants from the timeline's view.
// It keeps a continuous position on the game clock and moves it only by the samples
// it renders, so that notes keep their exact lengths, and steps back onto the game
// clock only in silence. A device that starts late, or stalls, is waited for: the
// sound plays on from where it was, up to kLongestLag behind, and catches up in the
// next silence, so the first note of a start is heard whole.
class TimelineRenderer {
 public:
  // delay: how far the rendered sound stays behind the game clock, so that a note the
  // game queues just after a tick begins is known before its first sample is made.
  TimelineRenderer(std::uint32_t sample_rate, std::chrono::nanoseconds delay);

  // Renders n samples, the first of which is heard for the real instant `now`.
  void render(const NoteTimeline::View& view, NoteTimeline::Instant now, std::int16_t* out,
              std::size_t n);

  // The playback tick (fractional) on the game clock that `now` stands for.
  double position_at(const NoteTimeline::View& view, NoteTimeline::Instant now) const;

 private:
  double ticks_per_sample_;         // playback ticks per sample at this rate
  std::chrono::nanoseconds delay_;  // behind the game clock
  SquareVoice voice_;               // the waveform
  double position_ = 0.0;           // playback tick of the next sample
  bool in_step_ = false;            // position_ follows the game clock
  // The real instant the next sample stands for, on the device's own pace: it moves
  // by the samples rendered and leans a little towards each callback's clock reading,
  // so that a callback woken late (a busy machine) does not make the sound step.
  NoteTimeline::Instant device_now_{};
  bool was_sounding_ = false;       // the last sample rendered was of a tone
};

}  // namespace lh
