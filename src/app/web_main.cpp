// Lunar Hopper in a browser tab: the same game on the web back end. The page
// (web/page.js) loads this module and calls lh_web_run, again for every new game; the
// game runs until it ends, handing the browser control at every idle point. Every
// session is recorded as a demo in the window's format, its lines handed to the page
// as they are written; given a demo, the game replays it instead.
#include <emscripten.h>

#include <array>
#include <cstdio>
#include <chrono>
#include <exception>
#include <optional>

#include "app/demo/demo_file.h"
#include "game/game.h"
#include "backends/live/input_schedule.h"
#include "backends/web/js_page.h"
#include "backends/web/web_backend.h"
#include "platform/cp437.h"
#include "platform/pc_timer.h"
#include "platform/platform.h"

namespace {

constexpr int kInternalErrorStatus = 2;  // the game stopped on an unexpected error
constexpr int kBadDemoStatus = 2;        // the demo given cannot be replayed

// The session's inputs as the lines of its demo file, handed to the page as they come.
class PageDemoLog final : public lh::InputLog {
 public:
  void record(const lh::TimedInput& input) override { lh::JsPage::record(lh::demo_event_line(input)); }
};

// The running game's services and back end, for the page's read-back calls.
lh::Platform* running_platform = nullptr;
lh::WebBackend* running_backend = nullptr;

}  // namespace

extern "C" {

// Runs the whole game, or replays the demo file `demo` when it is not empty; returns
// the exit status when it ends.
EMSCRIPTEN_KEEPALIVE int lh_web_run(const char* demo) {
  std::optional<lh::Demo> replayed;
  if (*demo != '\0') {
    try {
      replayed = lh::read_demo(demo);
    } catch (const lh::DemoError& error) {
      lh::JsPage::demo_refused(error.what());
      lh::JsPage::ended(kBadDemoStatus);
      return kBadDemoStatus;
    }
  }
  lh::JsPage page;
  // A replay starts at the demo's tick; a session at the page's time of day.
  const std::chrono::microseconds start_of_day =
      replayed ? std::chrono::microseconds(lh::first_microsecond_of_clock_tick(replayed->start_tick))
               : lh::JsPage::start_of_day();
  lh::WebBackend backend(page, {.start_of_day = start_of_day,
                                .test_clock = lh::JsPage::test_clock(),
                                .arrows_as_keypad = lh::JsPage::arrows_as_keypad()});
  lh::Platform platform(backend);
  lh::Game game(platform);
  backend.core().set_quit_action([&game] { game.quit_game(); });
  PageDemoLog log;
  if (replayed) {
    backend.core().replay(lh::InputSchedule(replayed->events));
  } else {
    lh::Demo header;
    header.start_tick = backend.time_of_day_tick();
    lh::JsPage::record(lh::demo_header_lines(header));
    backend.core().record_to(log);
  }
  running_platform = &platform;
  running_backend = &backend;
  int status = kInternalErrorStatus;
  try {
    game.run();
  } catch (const lh::ProgramEnd& end) {
    status = end.status;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "lunar-hopper: %s\n", error.what());
  }
  if (!replayed) lh::JsPage::record(lh::demo_end_line(backend.ticks()));
  running_platform = nullptr;
  running_backend = nullptr;
  lh::JsPage::ended(status);
  return status;
}

// The 40 x 25 cells as the game's read-back recognises them, row by row, each as its
// Unicode character (what the simulator's text screens hold); zeros when no game runs.
EMSCRIPTEN_KEEPALIVE const char32_t* lh_web_screen_cells() {
  static std::array<char32_t, lh::Screen::kRows * lh::Screen::kGraphicsColumns> cells{};
  cells.fill(0);
  if (running_platform == nullptr) return cells.data();
  for (int row = 1; row <= lh::Screen::kRows; ++row) {
    for (int column = 1; column <= lh::Screen::kGraphicsColumns; ++column) {
      const int code = running_platform->screen.recognise_cell(row, column);
      cells[static_cast<std::size_t>((row - 1) * lh::Screen::kGraphicsColumns + column - 1)] =
          lh::unicode_of_cp437(static_cast<std::uint8_t>(code));
    }
  }
  return cells.data();
}

// Ticks the game clock has moved since start-up, or -1 when no game runs.
EMSCRIPTEN_KEEPALIVE double lh_web_ticks() {
  return running_backend == nullptr ? -1.0 : static_cast<double>(running_backend->ticks());
}

}  // extern "C"
