#include "backends/live/synth.h"

#include <algorithm>
#include <limits>

#include "platform/backend.h"
#include "platform/music_player.h"
#include "platform/pc_timer.h"
#include "platform/square_voice.h"

namespace lh {

struct Synth::State {
  explicit State(std::uint32_t rate) : sample_rate(rate), voice(rate) {}

  // Runs the next playback tick and sets the voice to what it sounds.
  void run_tick(PlaybackPort& playback) {
    playback.playback_tick();
    ++ticks_run;
    next_tick_sample = tick_start_sample(ticks_run, sample_rate);
    voice.set_divisor(playback.voice_divisor());
  }

  std::uint32_t sample_rate;           // Hz of the device
  SquareVoice voice;                   // the waveform
  std::uint64_t ticks_run = 0;         // playback ticks run so far: the next tick's number
  std::uint64_t next_tick_sample = 0;  // first sample of the next tick
  std::uint64_t samples_done = 0;      // samples rendered or skipped so far
};

Synth::Synth(std::uint32_t sample_rate) : state_(std::make_unique<State>(sample_rate)) {}

Synth::~Synth() = default;

void Synth::render(PlaybackPort& playback, std::int16_t* out, std::size_t n) {
  State& s = *state_;
  const std::uint64_t end = s.samples_done + n;
  while (s.samples_done < end) {
    while (s.next_tick_sample <= s.samples_done) {
      s.run_tick(playback);
    }
    const std::uint64_t chunk = std::min(end, s.next_tick_sample) - s.samples_done;
    s.voice.render(out, static_cast<std::size_t>(chunk));
    out += chunk;
    s.samples_done += chunk;
  }
}

void Synth::advance_to_tick(PlaybackPort& playback, std::uint64_t tick,
                            std::vector<std::int16_t>* out) {
  State& s = *state_;
  if (tick <= s.ticks_run) {
    return;
  }
  const std::uint64_t target_sample = tick_start_sample(tick, s.sample_rate);
  if (out != nullptr) {
    const std::size_t first = out->size();
    const auto n = static_cast<std::size_t>(target_sample - s.samples_done);
    out->resize(first + n);
    render(playback, out->data() + first, n);
  } else {
    // The headless default: only the tick machine moves, no sample is made.
    while (s.ticks_run + 1 < tick) {
      const auto run = static_cast<std::uint32_t>(std::min<std::uint64_t>(
          tick - 1 - s.ticks_run, std::numeric_limits<std::uint32_t>::max()));
      playback.playback_ticks(run);
      s.ticks_run += run;
    }
    s.samples_done = target_sample;
    s.voice.skip();
  }
  // Ticks that begin on the very sample where `tick` begins (possible only at
  // very low rates) still belong before it.
  while (s.ticks_run < tick) {
    s.run_tick(playback);
  }
}

std::uint64_t Synth::playback_ticks_run() const {
  return state_->ticks_run;
}

bool Synth::quiet() const {
  return state_->voice.quiet();
}

void Synth::render_ahead(std::span<const std::uint16_t> voices,
                         std::vector<std::int16_t>& out) const {
  SquareVoice ahead = state_->voice;
  render_voices(ahead, state_->sample_rate, state_->ticks_run, voices, out);
}

bool voice_sounds(std::uint16_t divisor) {
  return divisor != 0 && divisor != kSilenceDivisor;
}

void render_voices(SquareVoice& voice, std::uint32_t sample_rate, std::uint64_t first_tick,
                   std::span<const std::uint16_t> voices, std::vector<std::int16_t>& out) {
  const std::uint64_t first_sample = tick_start_sample(first_tick, sample_rate);
  out.resize(static_cast<std::size_t>(
      tick_start_sample(first_tick + voices.size(), sample_rate) - first_sample));
  std::size_t done = 0;
  for (std::size_t i = 0; i < voices.size(); ++i) {
    const auto end =
        static_cast<std::size_t>(tick_start_sample(first_tick + i + 1, sample_rate) - first_sample);
    voice.set_divisor(voices[i]);
    voice.render(out.data() + done, end - done);
    done = end;
  }
}

}  // namespace lh
