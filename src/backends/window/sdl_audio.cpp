#include "backends/window/sdl_audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace lh {

namespace {

// ALSA's library reports every step of a failed device search on standard error, many
// lines where the game has one to say ("no sound: ..."). SDL loads the library at run
// time; loading it first lets the game hand it a quiet error handler, which SDL's copy
// then shares. Without the library there is nothing to quiet.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void ignore_alsa_message(const char* /*file*/, int /*line*/, const char* /*function*/,
                         int /*error*/, const char* /*format*/, ...) {}

void quiet_alsa_messages() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW);  // kept loaded, as SDL keeps it
  if (alsa == nullptr) return;
  if (void* set_handler = dlsym(alsa, "snd_lib_error_set_handler")) {
    reinterpret_cast<SetAlsaErrorHandler>(set_handler)(&ignore_alsa_message);
  }
}

}  // namespace

SdlSound::SdlSound(const NoteTimeline& timeline) : timeline_(timeline) {
  quiet_alsa_messages();
  // Read by libpulse as each stream connects; without overwriting the player's own.
  setenv("PULSE_LATENCY_MSEC", std::to_string(kServerLatencyMs).c_str(), 0);
  audio_started_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!audio_started_ || !open_device()) std::fprintf(stderr, "no sound: %s\n", SDL_GetError());
}

SdlSound::~SdlSound() {
  stop();
  if (audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSound::open_device() {
  SDL_AudioSpec wanted{};
  wanted.freq = kRequestedRateHz;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferFrames;
  wanted.callback = &SdlSound::fill;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // Any rate and buffer size will do (the renderer works at whatever it is given); the
  // format and channel count stay as asked, SDL converting if the device differs.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) return false;
  const auto rate = static_cast<std::uint32_t>(obtained.freq);
  delay_ = std::chrono::nanoseconds(std::int64_t{obtained.samples} * 1000000000 / obtained.freq) +
           kQueueMargin;
  renderer_ = std::make_unique<TimelineRenderer>(rate, delay_);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlSound::hold(bool held) {
  // Closed, not paused: a paused SDL device still wakes its thread at every buffer.
  if (held && device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    held_ = true;
  } else if (!held && held_) {
    held_ = false;
    open_device();  // should it fail now, the game plays on in silence
  }
}

void SdlSound::stop() {
  held_ = false;  // for good
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for a callback in progress
    device_ = 0;
  }
}

void SdlSound::fill(void* self, Uint8* stream, int length_bytes) {
  auto& sound = *static_cast<SdlSound*>(self);
  // The device runs S16 mono as asked: two bytes per sample.
  auto* samples = reinterpret_cast<std::int16_t*>(stream);
  const std::size_t count = static_cast<std::size_t>(length_bytes) / sizeof(std::int16_t);
  sound.renderer_->render(sound.timeline_.view(), std::chrono::steady_clock::now(), samples, count);
  apply_gain(samples, count, sound.gain_.load(std::memory_order_relaxed));
}

}  // namespace lh
