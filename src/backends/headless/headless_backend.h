// A back end with no window and no sound device, on a virtual clock that moves at
// every idle point (the model of time: docs/architecture.md). Used by every test and
// by the simulator.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "backends/live/input_schedule.h"
#include "backends/live/synth.h"
#include "platform/backend.h"
#include "platform/pc_timer.h"

namespace lh {

class HeadlessBackend final : public Backend {
 public:
  static constexpr std::uint32_t kNoonTick = 786521;   // 12:00:00
  static constexpr std::uint32_t kSampleRate = 48000;  // Hz of the recorded speaker output

  static_assert(kNoonTick == clock_ticks_in(43200, 1), "the tick that begins at 12:00:00");

  struct Options {
    std::uint32_t start_tick = kNoonTick;  // time-of-day tick at simulation tick 0
    bool sixteen_colour_refused = false;   // the display cannot show mode 7
    bool record_sound = false;             // keep the speaker output as samples
  };

  HeadlessBackend();
  explicit HeadlessBackend(Options options);
  ~HeadlessBackend() override;

  std::uint32_t time_of_day_tick() override;
  // The next separate arrival of the current tick if one is still to come (the clock
  // stays); otherwise the tick hook, the clock's move and the new tick's arrival 0.
  void idle(const ServicePorts& ports) override;
  bool mode_available(DisplayMode mode) const override;

  void set_sixteen_colour_refused(bool refused) { options_.sixteen_colour_refused = refused; }
  // Simulation tick n, counted from 0.
  std::uint64_t tick() const { return tick_; }
  // An input at its moment: a key with the clock's move into its tick (>= 1), or, for
  // arrival n >= 1, as the n-th separate arrival within that tick, at the n-th idle
  // after the move, each followed by the game's polls. Inputs of one moment come
  // together, in the order given, a quit request (which runs the quit action and so
  // ends the program) after that moment's keys; those of a tick already gone by come
  // with the next move.
  void schedule(const TimedInput& input) { schedule_.add(input); }
  void schedule_key(std::uint64_t tick, const KeyPress& key, std::uint32_t arrival = 0) {
    schedule({{tick, arrival}, key});
  }
  // A whole list of inputs, given before any other is scheduled: taken over, not
  // copied, so a demo or key file of millions is held once.
  void schedule_all(std::vector<TimedInput> inputs) { schedule_ = InputSchedule(std::move(inputs)); }
  void set_quit_action(std::function<void()> action);
  // Runs as the clock is about to leave tick n (before anything of tick n + 1);
  // it may throw to stop the simulation.
  void set_tick_hook(std::function<void(std::uint64_t leaving_tick)> hook);
  // The recorded speaker output (48000 Hz mono), when record_sound is set.
  const std::vector<std::int16_t>& samples() const { return samples_; }
  // Lets go of the samples recorded so far (once they are written out), so that a long
  // recording holds no more than the ticks since.
  void clear_samples() { samples_.clear(); }

 private:
  Options options_;           // start time, refused mode, sound recording
  Synth synth_{kSampleRate};  // runs the playback ticks, renders when asked
  std::uint64_t tick_ = 0;    // simulation tick
  // The time-of-day tick of tick_, kept as the clock moves: the game reads it far
  // more often than the clock moves.
  std::uint32_t time_of_day_tick_;
  // Hands over what is scheduled up to a moment, keys first in given order, then a quit.
  void deliver_until(InputMoment moment, KeyArrivalPort& keys);

  std::uint32_t arrival_ = 0;                     // the last arrival delivered within tick_
  InputSchedule schedule_;                        // the keys and quits given in advance
  std::function<void()> quit_action_;             // the game's quit, for a quit request
  std::function<void(std::uint64_t)> tick_hook_;  // the simulator's per-tick look-out
  std::vector<std::int16_t> samples_;             // recorded speaker output
};

}  // namespace lh
