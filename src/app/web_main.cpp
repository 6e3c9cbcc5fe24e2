// Lunar Hopper in a browser tab: the same game on the web back end. The page
// (web/page.js) loads this module and calls lh_web_run, again for every new game; the
// game runs until it ends, handing the browser control at every idle point. Every
// session is recorded as a demo in the window's format, its lines handed to the page
// as they are written; given a demo, the game replays it instead. A run that ends
// among the ten best in this browser is kept with the session's demo up to its end.
#include <emscripten.h>

#include <array>
#include <cstdio>
#include <chrono>
#include <ctime>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/demo/demo_file.h"
#include "app/runs/best_runs.h"
#include "app/runs/run_watcher.h"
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

// The session's inputs as the lines of its demo file, handed to the page as they come,
// and kept for a best run's demo.
class PageDemoLog final : public lh::InputLog {
 public:
  void record(const lh::TimedInput& input) override {
    inputs_.push_back(input);
    lh::JsPage::record(lh::demo_event_line(input));
  }
  const std::vector<lh::TimedInput>& inputs() const { return inputs_; }

 private:
  std::vector<lh::TimedInput> inputs_;  // every input so far
};

// A run that has just ended: kept in the page's best runs, with the session's demo up
// to its end, if it ranks among the ten. Nothing that fails here stops the game.
void keep_if_best(const lh::RunFacts& facts, lh::Demo demo, const PageDemoLog& log) {
  try {
    const std::string kept = lh::JsPage::best_runs();
    std::vector<lh::BestRun> runs = kept.empty() ? std::vector<lh::BestRun>{} : lh::read_best_runs(kept);
    if (!lh::rank_of_score(runs, facts.score)) return;
    demo.events = log.inputs();
    demo.end_tick = facts.end_tick;
    lh::BestRun run{facts, lh::local_date_time(std::time(nullptr)), demo.game_version, {}};
    for (int attempt = 1; run.demo_file.empty(); ++attempt) {
      const std::string name = lh::best_run_demo_name(run.date, facts.end_tick, attempt);
      if (!lh::JsPage::has_best_run_demo(name) || attempt == lh::kBestRunNameAttempts) {
        run.demo_file = name;
      }
    }
    const auto placed = lh::place_best_run(runs, run);
    lh::JsPage::keep_best_run(lh::write_best_runs(runs), run.demo_file, lh::write_demo(demo),
                              placed->dropped ? placed->dropped->demo_file : "");
  } catch (const lh::BestRunsError& error) {
    std::fprintf(stderr, "lunar-hopper: best run not kept: the list in this browser: %s\n",
                 error.what());
  }
}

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
  PageDemoLog log;
  lh::Demo header;
  // Each run's end, seen from outside the game; a replay keeps no best runs.
  lh::RunWatcher runs([&backend] { return backend.ticks(); }, [&](const lh::RunFacts& facts) {
    if (!replayed) keep_if_best(facts, header, log);
  });
  lh::Game game(platform, &runs);
  runs.watch(game.state());
  backend.core().set_quit_action([&game] { game.quit_game(); });
  if (replayed) {
    backend.core().replay(lh::InputSchedule(std::move(replayed->events)));
  } else {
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

// The page's best runs for its list, best first, as JSON: [{"score": "1526.3097",
// "distance": 183, "ending": "crash", "date": "2026-12-30T12:40:05", "version": "1.0",
// "replayable": true, "demo": "best-run-....demo"}, ...]; null when the list kept in
// this browser is damaged.
EMSCRIPTEN_KEEPALIVE const char* lh_web_best_runs() {
  static std::string json;
  const std::string kept = lh::JsPage::best_runs();
  std::vector<lh::BestRun> runs;
  try {
    if (!kept.empty()) runs = lh::read_best_runs(kept);
  } catch (const lh::BestRunsError& error) {
    std::fprintf(stderr, "lunar-hopper: the best runs kept in this browser: %s\n", error.what());
    json = "null";
    return json.c_str();
  }
  // Every field but the version is of the list's own strict form; a version is
  // printable and without blanks, so quotes and backslashes are all it can hold.
  const auto quoted = [](const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    return out + "\"";
  };
  json = "[";
  for (const lh::BestRun& run : runs) {
    if (json.size() > 1) json += ",";
    json += "{\"score\":" + quoted(lh::score_text(run.facts.score)) +
            ",\"distance\":" + std::to_string(run.facts.distance) +
            ",\"ending\":" + quoted(std::string(lh::ending_name(run.facts.ending))) +
            ",\"date\":" + quoted(run.date) + ",\"version\":" + quoted(run.game_version) +
            ",\"replayable\":" + (run.replayable() ? "true" : "false") +
            ",\"demo\":" + quoted(run.demo_file) + "}";
  }
  json += "]";
  return json.c_str();
}

// Ticks the game clock has moved since start-up, or -1 when no game runs.
EMSCRIPTEN_KEEPALIVE double lh_web_ticks() {
  return running_backend == nullptr ? -1.0 : static_cast<double>(running_backend->ticks());
}

}  // extern "C"
