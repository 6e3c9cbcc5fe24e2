// The speaker: an SDL audio device whose callback renders the music player's square
// wave. Without a device the music plays silently on a timer at the same pace, so the
// game's tunes and their refills keep their timing.
#pragma once

#include <SDL_audio.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/backend/common/sample_gain.h"

namespace lh {

class PlaybackPort;
class Synth;
class TimerPlayback;

class SdlSound {
 public:
  static constexpr int kRequestedRateHz = 48000;       // the device may offer another rate
  static constexpr std::uint16_t kBufferFrames = 512;  // about 11 ms at 48 kHz

  // Opens the default audio device, or, when none opens, says so on standard error
  // ("no sound: ...") and starts the silent timer.
  explicit SdlSound(PlaybackPort& playback);
  ~SdlSound();
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  // Silences the device (or the timer) for good; the music player is then left alone.
  void stop();
  // The volume, 0 (silent) to 1 (the wave at its full height). Any thread.
  void set_gain(double gain) { gain_.store(fixed_gain(gain), std::memory_order_relaxed); }

 private:
  static void fill(void* self, Uint8* stream, int length_bytes);
  bool open_device();

  PlaybackPort& playback_;                  // the tick machine the sound comes from
  SDL_AudioDeviceID device_ = 0;            // 0 without a device
  std::unique_ptr<Synth> synth_;            // rendered into the device's buffers
  std::unique_ptr<TimerPlayback> timer_;    // the silent pace keeper without a device
  std::atomic<FixedGain> gain_{kFullGain};  // the player's volume
};

}  // namespace lh
