// Speed of the Screen's per-frame work: reading a cell back (once per flight frame
// for the ship's cell, targets <= 30 ns), the line end that scrolls the text window
// (once per frame, target <= 5 us) and printing a 40-character line.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/event_sink.h"
#include "platform/screen.h"

namespace {

class NoEvents final : public lh::EventSink {
 public:
  void deliver_pending() override {}  // never: nothing is ever pending
  void raise_failure(int) override {}
};

// A mode 7 screen whose rows are full of text, as in the middle of a flight.
struct BusyScreen {
  BusyScreen() {
    screen.set_mode(lh::Screen::kModeSixteenColour, 0, 0, 0);
    for (int row = 1; row <= lh::Screen::kRows; ++row) {
      std::string line;
      for (int column = 0; column < lh::Screen::kGraphicsColumns; ++column) {
        line.push_back(static_cast<char>(33 + (row * 7 + column * 13) % 220));
      }
      screen.locate(static_cast<lh::int16>(row), 1);
      screen.print_text(line, false);
    }
  }
  NoEvents events;
  lh::Screen screen{[](lh::DisplayMode) { return true; }, events};
};

void BM_CellChar(benchmark::State& state) {
  BusyScreen busy;
  // Every cell of the screen in turn, so the probes see all the glyphs on it.
  std::vector<std::pair<lh::int16, lh::int16>> cells;
  for (lh::int16 row = 1; row <= lh::Screen::kRows; ++row) {
    for (lh::int16 column = 1; column <= lh::Screen::kGraphicsColumns; ++column) {
      cells.emplace_back(row, column);
    }
  }
  std::size_t next = 0;
  for (auto _ : state) {
    const auto [row, column] = cells[next];
    benchmark::DoNotOptimize(busy.screen.cell_char(row, column));
    next = next + 1 == cells.size() ? 0 : next + 1;
  }
}
BENCHMARK(BM_CellChar);

void BM_LineEndScroll(benchmark::State& state) {
  BusyScreen busy;
  for (auto _ : state) {
    busy.screen.locate(lh::Screen::kRows, 1);
    busy.screen.print_text("", true);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LineEndScroll);

void BM_PrintFortyCharacters(benchmark::State& state) {
  BusyScreen busy;
  const std::string line(" SCORE:    1,234   HIGH SCORE:   56,789 ");
  for (auto _ : state) {
    busy.screen.locate(12, 1);
    busy.screen.print_text(line, false);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PrintFortyCharacters);

}  // namespace

BENCHMARK_MAIN();
