// The speaker: an SDL audio device whose callback renders the note timeline the game
// thread publishes, a fixed short delay behind the game clock. The callback never
// touches the note queue, so it cannot change what the game sees. Without a device
// the game plays on in silence: the music's timing is the game clock's either way.
#pragma once

#include <SDL_audio.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "backends/live/note_timeline.h"
#include "backends/live/sample_gain.h"
#include "backends/live/speaker_rule.h"

namespace lh {

class SdlSound {
 public:
  static constexpr int kRequestedRateHz = 48000;  // the device may offer another rate
  // The callback's buffer: short, because the sound stays one buffer (whatever the
  // device grants) and the queue margin behind the game clock. About 5.3 ms at 48 kHz.
  static constexpr std::uint16_t kBufferFrames = 256;
  // Added to one buffer's length to make the delay behind the game clock: room for the
  // game thread to queue a tick's notes after the tick begins, before they are heard.
  static constexpr std::chrono::microseconds kQueueMargin{speaker_rule::queue_margin_us};
  // What a PulseAudio server holds of the game's samples before the sink plays them:
  // SDL asks for no more than one callback buffer, which leaves no room for the audio
  // thread to be woken late, and a busy machine then cuts pieces out of tones. This
  // much more covers a late wake of 15 ms, and keeps a note's tick within 30 ms of its
  // first sample at the sink. Set through libpulse's own setting, unless the player
  // has set it. pipewire-pulse holds it as PulseAudio does, on top of the graph's own
  // quantum.
  static constexpr int kServerLatencyMs = 20;
  // Silence a newly opened device plays before the sound, which a sound server may
  // drop as a stream joins its sink: twice what we have seen it drop.
  static constexpr std::chrono::microseconds kLeadIn{4000};

  // Opens the default audio device, or, when none opens, says so on standard error
  // ("no sound: ...") and stays silent.
  explicit SdlSound(const NoteTimeline& timeline);
  ~SdlSound();
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  // Lets the device go while the game is paused (a paused game uses no more than an
  // idle window), or takes it again. Game thread.
  void hold(bool held);
  // Closes the device for good.
  void stop();
  // The volume, 0 (silent) to 1 (the wave at its full height). Any thread.
  void set_gain(double gain) { gain_.store(fixed_gain(gain), std::memory_order_relaxed); }

 private:
  static void fill(void* self, Uint8* stream, int length_bytes);
  bool open_device();

  const NoteTimeline& timeline_;                // what to sound, published by the game thread
  bool audio_started_ = false;                  // SDL's audio is initialised, to be shut down
  SDL_AudioDeviceID device_ = 0;                // 0 without a device
  bool held_ = false;                           // let go while paused, to be opened again
  std::chrono::nanoseconds delay_{0};           // one buffer and the queue margin
  std::unique_ptr<TimelineRenderer> renderer_;  // the audio thread's state:
  std::unique_ptr<NoteTimeline::View> view_;    // the latest publication it could copy
  int rate_ = kRequestedRateHz;                 // what the device runs at
  std::size_t lead_in_left_ = 0;                // samples of silence before the sound
  std::atomic<FixedGain> gain_{kFullGain};      // the player's volume
};

}  // namespace lh
