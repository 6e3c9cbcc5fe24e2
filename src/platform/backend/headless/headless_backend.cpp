#include "platform/backend/headless/headless_backend.h"

#include <utility>

#include "platform/clock_random.h"
#include "platform/platform.h"
#include "platform/synth.h"

namespace lh {

namespace {
constexpr int kSixteenColourMode = 7;  // 320 x 200, 16 colours
constexpr int kFourColourMode = 1;     // 320 x 200, 4 colours: the fallback
constexpr int kTextMode = 0;           // 80-column text, at exit
}  // namespace

HeadlessBackend::HeadlessBackend() : HeadlessBackend(Options{}) {}

HeadlessBackend::HeadlessBackend(Options options) : options_(options) {}

HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::attach(Platform& platform) {
  platform_ = &platform;
  synth_ = std::make_unique<Synth>(platform.music, kSampleRate);
}

std::uint32_t HeadlessBackend::time_of_day_tick() {
  return static_cast<std::uint32_t>((options_.start_tick + tick_) % kTicksPerDay);
}

void HeadlessBackend::idle() {
  if (tick_hook_) tick_hook_(tick_);  // may throw: then the clock stays where it is
  const std::uint64_t arriving_tick = tick_ + 1;
  if (synth_) {
    synth_->advance_to_tick(arriving_tick * static_cast<std::uint64_t>(kPlaybackTicksPerClockTick),
                            options_.record_sound ? &samples_ : nullptr);
  }
  tick_ = arriving_tick;
  // Keys scheduled for this tick, or for one already gone by, arrive in given order.
  while (!keys_.empty() && keys_.begin()->first <= tick_) {
    const KeyPress key = keys_.begin()->second;
    keys_.erase(keys_.begin());
    if (platform_ != nullptr) platform_->traps.key_arrival(key);
  }
}

bool HeadlessBackend::mode_available(int mode) const {
  if (mode == kSixteenColourMode) return !options_.refuse_sixteen_colour;
  return mode == kFourColourMode || mode == kTextMode;
}

void HeadlessBackend::schedule_key(std::uint64_t tick, const KeyPress& key) {
  keys_.emplace(tick, key);  // after the keys already scheduled for the same tick
}

void HeadlessBackend::set_tick_hook(std::function<void(std::uint64_t leaving_tick)> hook) {
  tick_hook_ = std::move(hook);
}

}  // namespace lh
