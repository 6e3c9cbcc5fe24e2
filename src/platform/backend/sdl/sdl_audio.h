// The speaker: an SDL audio device whose callback renders the music player's square
// wave. Without a device the music plays silently on a timer at the same pace, so the
// game's tunes and their refills keep their timing.
#pragma once

#include <SDL_audio.h>

#include <cstdint>
#include <memory>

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

 private:
  static void fill(void* self, Uint8* stream, int length_bytes);
  bool open_device();

  PlaybackPort& playback_;                // the tick machine the sound comes from
  SDL_AudioDeviceID device_ = 0;          // 0 without a device
  std::unique_ptr<Synth> synth_;          // rendered into the device's buffers
  std::unique_ptr<TimerPlayback> timer_;  // the silent pace keeper without a device
};

}  // namespace lh
