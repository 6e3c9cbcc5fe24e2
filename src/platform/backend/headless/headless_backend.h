// A back end with no window and no sound device, on a virtual clock: the clock
// stands still while the game works and advances by exactly one tick each time the
// game idles. Used by every test and by the simulator.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/backend.h"
#include "platform/key_traps.h"
#include "platform/synth.h"

namespace lh {

class HeadlessBackend final : public Backend {
 public:
  static constexpr std::uint32_t kNoonTick = 786521;   // floor(43200 * 1193182 / 65536)
  static constexpr std::uint32_t kSampleRate = 48000;  // Hz of the recorded speaker output

  struct Options {
    std::uint32_t start_tick = kNoonTick;  // time-of-day tick at simulation tick 0
    bool refuse_sixteen_colour = false;    // the display cannot show mode 7
    bool record_sound = false;             // keep the speaker output as samples
  };

  HeadlessBackend();
  explicit HeadlessBackend(Options options);
  ~HeadlessBackend() override;

  std::uint32_t time_of_day_tick() override;
  // Advances the clock from tick n - 1 to n: first the 32 playback ticks of that
  // interval, then the keys scheduled for tick n, in the order they were given.
  // The tick hook runs first, as the clock leaves tick n - 1.
  void idle(const ServicePorts& ports) override;
  bool mode_available(DisplayMode mode) const override;

  void set_refuse_sixteen_colour(bool refuse) { options_.refuse_sixteen_colour = refuse; }
  // Simulation tick n, counted from 0.
  std::uint64_t tick() const { return tick_; }
  // A key press that arrives when the clock reaches `tick` (>= 1).
  void schedule_key(std::uint64_t tick, const KeyPress& key);
  // Runs as the clock is about to leave tick n (before anything of tick n + 1);
  // it may throw to stop the simulation.
  void set_tick_hook(std::function<void(std::uint64_t leaving_tick)> hook);
  // The recorded speaker output (48000 Hz mono), when record_sound is set.
  const std::vector<std::int16_t>& samples() const { return samples_; }

 private:
  Options options_;                               // start time, refused mode, sound recording
  Synth synth_{kSampleRate};                      // runs the playback ticks, renders when asked
  std::uint64_t tick_ = 0;                        // simulation tick
  std::multimap<std::uint64_t, KeyPress> keys_;   // scheduled arrivals, in given order per tick
  std::function<void(std::uint64_t)> tick_hook_;  // the simulator's per-tick look-out
  std::vector<std::int16_t> samples_;             // recorded speaker output
};

}  // namespace lh
