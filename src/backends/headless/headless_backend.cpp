#include "backends/headless/headless_backend.h"

#include <utility>

#include "platform/clock_random.h"
#include "platform/music_player.h"

namespace lh {

HeadlessBackend::HeadlessBackend() : HeadlessBackend(Options{}) {}

HeadlessBackend::HeadlessBackend(Options options)
    : options_(options), time_of_day_tick_(options.start_tick % kTicksPerDay) {}

HeadlessBackend::~HeadlessBackend() = default;

std::uint32_t HeadlessBackend::time_of_day_tick() {
  return time_of_day_tick_;
}

void HeadlessBackend::idle(const ServicePorts& ports) {
  if (const auto next = schedule_.separate_arrival(tick_, arrival_)) {
    arrival_ = next->arrival;  // a separate arrival within this tick: the clock stays
    deliver_until(*next, ports.keys);
    return;
  }
  if (tick_hook_) tick_hook_(tick_);  // may throw: then the clock stays where it is
  const std::uint64_t arriving_tick = tick_ + 1;
  synth_.advance_to_tick(ports.playback,
                         arriving_tick * static_cast<std::uint64_t>(kPlaybackTicksPerClockTick),
                         options_.record_sound ? &samples_ : nullptr);
  tick_ = arriving_tick;
  time_of_day_tick_ = time_of_day_tick_ + 1 == kTicksPerDay ? 0 : time_of_day_tick_ + 1;
  arrival_ = 0;
  // Keys scheduled for this tick, or for one already gone by, arrive in given order.
  deliver_until({tick_, 0}, ports.keys);
}

void HeadlessBackend::deliver_until(InputMoment moment, KeyArrivalPort& keys) {
  const auto quit = schedule_.deliver_until(moment, keys);
  if (quit && quit_action_) quit_action_();  // ends the program
}

bool HeadlessBackend::mode_available(DisplayMode mode) const {
  return mode != DisplayMode::sixteen_colour || !options_.sixteen_colour_refused;
}

void HeadlessBackend::set_quit_action(std::function<void()> action) {
  quit_action_ = std::move(action);
}

void HeadlessBackend::set_tick_hook(std::function<void(std::uint64_t leaving_tick)> hook) {
  tick_hook_ = std::move(hook);
}

}  // namespace lh
