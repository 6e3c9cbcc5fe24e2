// Turns the music player's playback into samples at any device rate. Playback tick
// p starts at p * 2048 / 1193182 s; sample positions are computed in 64-bit integers
// from the tick count, so every entry lasts exactly its ticks and nothing drifts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace lh {

class PlaybackPort;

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

 private:
  struct State;
  std::unique_ptr<State> state_;  // see synth.cpp
};

}  // namespace lh
