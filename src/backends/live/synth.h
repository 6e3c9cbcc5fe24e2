// Turns the music player's playback into samples at any device rate. Playback tick
// p starts at p * 2048 / 1193182 s; sample positions are computed in 64-bit integers
// from the tick count, so every entry lasts exactly its ticks and nothing drifts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace lh {

class PlaybackPort;
class SquareVoice;

// Whether a playback tick of this divisor is heard: neither a stopped player nor the
// silence between notes.
bool voice_sounds(std::uint16_t divisor);

// Renders playback ticks first_tick, first_tick + 1, ... with the divisors `voices`
// says they sound, each from the sample where it begins at `sample_rate`: out holds
// their samples, from the first tick's first one on. The voice goes on from there.
void render_voices(SquareVoice& voice, std::uint32_t sample_rate, std::uint64_t first_tick,
                   std::span<const std::uint16_t> voices, std::vector<std::int16_t>& out);

class Synth {
 public:
  explicit Synth(std::uint32_t sample_rate);
  ~Synth();
  Synth(const Synth&) = delete;
  Synth& operator=(const Synth&) = delete;

  // Renders n mono samples, running the playback ticks that start within them.
  // Never allocates or blocks: safe inside an audio callback.
  void render(PlaybackPort& playback, std::int16_t* out, std::size_t n);

  // Advances to the start of absolute playback tick `tick`, running every playback
  // tick before it; the samples in between are appended to out when it is not null.
  void advance_to_tick(PlaybackPort& playback, std::uint64_t tick, std::vector<std::int16_t>* out);

  std::uint64_t playback_ticks_run() const;

  // Silent, and so it stays until a tone: every sample it would make now is 0.
  bool quiet() const;

  // What the next playback ticks would sound if they sounded `voices`, rendered on
  // from where the synthesiser stands, which stays where it is (render_voices).
  void render_ahead(std::span<const std::uint16_t> voices, std::vector<std::int16_t>& out) const;

 private:
  struct State;
  std::unique_ptr<State> state_;  // see synth.cpp
};

}  // namespace lh
