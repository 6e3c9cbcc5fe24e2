#include "backends/window/sdl_audio.h"

#include <SDL.h>
#include <dlfcn.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace lh {

namespace {

// The audio thread's real-time priority: below PipeWire's and PulseAudio's own
// threads (88 and 5 to 20), above none of the system's.
constexpr int kAudioThreadPriority = 4;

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

bool set_real_time() {
  sched_param param{};
  param.sched_priority = kAudioThreadPriority;
  return sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0;
}

// The thread that calls the callback is the driver's, which SDL raises to the highest
// niceness it may have: a busy machine still wakes it late now and then. Real-time
// scheduling where the system allows it (round-robin, below the sound server's own
// threads; the callback only renders a buffer), else the highest niceness SDL can
// give it (a driver's own thread, such as PipeWire's stream loop, has none yet).
void raise_audio_thread() {
  if (!set_real_time()) SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL);
}

}  // namespace

SdlSound::SdlSound(const NoteTimeline& timeline) : timeline_(timeline) {
  quiet_alsa_messages();
  // Read by libpulse as each stream connects; without overwriting the player's own.
  setenv("PULSE_LATENCY_MSEC", std::to_string(kServerLatencyMs).c_str(), 0);
  // SDL's own choice of driver: on PipeWire its PulseAudio one, through pipewire-pulse.
  // PipeWire's own driver would halve the delay, but its stream, a whole graph quantum
  // at most ahead, had gaps in the first tones on a busy machine even with its thread
  // in real time, where the PulseAudio protocol's queue of 20 ms had none.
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
  view_ = std::make_unique<NoteTimeline::View>(timeline_.view());
  rate_ = obtained.freq;
  lead_in_left_ = static_cast<std::size_t>(std::int64_t{obtained.freq} * kLeadIn.count() / 1000000);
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
  thread_local bool raised = false;
  if (!raised) {
    raise_audio_thread();
    raised = true;
  }
  auto& sound = *static_cast<SdlSound*>(self);
  // The device runs S16 mono as asked: two bytes per sample.
  auto* samples = reinterpret_cast<std::int16_t*>(stream);
  const std::size_t count = static_cast<std::size_t>(length_bytes) / sizeof(std::int16_t);
  // A new stream's first moments are the server's to lose: one joining a sink that has
  // already mixed ahead may have its first few milliseconds dropped (we have recorded 2
  // ms of the title tune's first note going so). Silence goes first; the renderer
  // starts after it, and the first note is still heard whole.
  const std::size_t quiet = std::min(count, sound.lead_in_left_);
  std::fill(samples, samples + quiet, std::int16_t{0});
  sound.lead_in_left_ -= quiet;
  if (quiet < count) {
    const auto later = std::chrono::nanoseconds(std::int64_t{1000000000} *
                                                static_cast<std::int64_t>(quiet) / sound.rate_);
    sound.timeline_.try_view(*sound.view_);
    sound.renderer_->render(*sound.view_, std::chrono::steady_clock::now() + later,
                            samples + quiet, count - quiet);
  }
  apply_gain(samples, count, sound.gain_.load(std::memory_order_relaxed));
}

}  // namespace lh
