// Lunar Hopper in a browser tab: the same game on the web back end. The page
// (web/lunar-hopper.js) loads this module and calls lh_web_run once; the game runs
// until it ends, handing the browser control at every idle point.
#include <emscripten.h>

#include <array>
#include <cstdio>
#include <exception>

#include "game/game.h"
#include "backends/web/js_page.h"
#include "backends/web/web_backend.h"
#include "platform/cp437.h"
#include "platform/platform.h"

namespace {

constexpr int kInternalErrorStatus = 2;  // the game stopped on an unexpected error

// The running game's services and back end, for the page's read-back calls.
lh::Platform* running_platform = nullptr;
lh::WebBackend* running_backend = nullptr;

}  // namespace

extern "C" {

// Runs the whole game; returns its exit status when it ends.
EMSCRIPTEN_KEEPALIVE int lh_web_run() {
  lh::JsPage page;
  lh::WebBackend backend(page, {.start_of_day = lh::JsPage::start_of_day(),
                                .test_clock = lh::JsPage::test_clock(),
                                .arrows_as_keypad = lh::JsPage::arrows_as_keypad()});
  lh::Platform platform(backend);
  lh::Game game(platform);
  backend.core().set_quit_action([&game] { game.quit_game(); });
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
