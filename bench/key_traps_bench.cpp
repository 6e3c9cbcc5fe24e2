// The cost of the event poll that precedes every step of the game: with nothing
// pending it must be next to free (target: 5 ns or less).
#include <benchmark/benchmark.h>

#include "platform/key_traps.h"

namespace {

// The traps as the game wires them, with nothing pending.
void wire_like_the_game(lh::KeyTraps& traps, int& counter) {
  traps.define_trap_key(15, std::string_view("\x00\x01", 2));
  for (lh::int16 trap = 11; trap <= 15; ++trap) {
    traps.set_trap_handler(trap, [&counter] { ++counter; });
    traps.enable_trap(trap);
  }
  traps.set_music_handler(2, [&counter] { ++counter; });
  traps.music_event_on();
}

void BM_PollEventsNothingPending(benchmark::State& state) {
  lh::KeyTraps traps;
  int deliveries = 0;
  wire_like_the_game(traps, deliveries);
  for (auto _ : state) {
    traps.poll_events();
  }
  if (deliveries != 0) state.SkipWithError("an event was delivered");
}
BENCHMARK(BM_PollEventsNothingPending);

// The same poll as the other services make it: through their EventSink reference.
void BM_PollEventsNothingPendingThroughSink(benchmark::State& state) {
  lh::KeyTraps traps;
  int deliveries = 0;
  wire_like_the_game(traps, deliveries);
  lh::EventSink* sink = &traps;
  benchmark::DoNotOptimize(sink);  // keeps the call virtual, as in Screen or Clock
  for (auto _ : state) {
    sink->poll_events();
  }
  if (deliveries != 0) state.SkipWithError("an event was delivered");
}
BENCHMARK(BM_PollEventsNothingPendingThroughSink);

// A trapped key arrives and the next poll delivers it to its handler.
void BM_KeyArrivalAndDelivery(benchmark::State& state) {
  lh::KeyTraps traps;
  int deliveries = 0;
  wire_like_the_game(traps, deliveries);
  const lh::KeyPress up{.scan = lh::kScanUp, .shift = 0, .character = -1};
  for (auto _ : state) {
    traps.key_arrival(up);
    traps.poll_events();
  }
  if (deliveries != static_cast<int>(state.iterations())) {
    state.SkipWithError("not one delivery per key");
  }
}
BENCHMARK(BM_KeyArrivalAndDelivery);

}  // namespace

BENCHMARK_MAIN();
