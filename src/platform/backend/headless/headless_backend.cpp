#include "platform/backend/headless/headless_backend.h"

#include <utility>

#include "platform/clock_random.h"
#include "platform/music_player.h"

namespace lh {

HeadlessBackend::HeadlessBackend() : HeadlessBackend(Options{}) {}

HeadlessBackend::HeadlessBackend(Options options) : options_(options) {}

HeadlessBackend::~HeadlessBackend() = default;

std::uint32_t HeadlessBackend::time_of_day_tick() {
  return static_cast<std::uint32_t>((options_.start_tick + tick_) % kTicksPerDay);
}

void HeadlessBackend::idle(const ServicePorts& ports) {
  if (tick_hook_) tick_hook_(tick_);  // may throw: then the clock stays where it is
  const std::uint64_t arriving_tick = tick_ + 1;
  synth_.advance_to_tick(ports.playback,
                         arriving_tick * static_cast<std::uint64_t>(kPlaybackTicksPerClockTick),
                         options_.record_sound ? &samples_ : nullptr);
  tick_ = arriving_tick;
  // Keys scheduled for this tick, or for one already gone by, arrive in given order.
  while (!keys_.empty() && keys_.begin()->first <= tick_) {
    const KeyPress key = keys_.begin()->second;
    keys_.erase(keys_.begin());
    ports.keys.key_arrival(key);
  }
}

bool HeadlessBackend::mode_available(DisplayMode mode) const {
  return mode != DisplayMode::sixteen_colour || !options_.refuse_sixteen_colour;
}

void HeadlessBackend::schedule_key(std::uint64_t tick, const KeyPress& key) {
  keys_.emplace(tick, key);  // after the keys already scheduled for the same tick
}

void HeadlessBackend::set_tick_hook(std::function<void(std::uint64_t leaving_tick)> hook) {
  tick_hook_ = std::move(hook);
}

}  // namespace lh
