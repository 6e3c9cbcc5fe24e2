// The page as the browser build sees it: each WebPage operation is a call into the
// page's JavaScript (web/lunar-hopper.js hands it over as Module.page). The wait is
// asynchronous there; the game's stack is set aside meanwhile (ASYNCIFY), so the
// game's own blocking waits stay as they are.
#pragma once

#include <string>

#include "backends/web/web_page.h"

namespace lh {

class JsPage final : public WebPage {
 public:
  void show(const std::uint8_t* rgba) override;
  void play(std::uint64_t first_sample, const std::int16_t* samples, std::size_t count,
            std::optional<double> now_sample) override;
  std::optional<PageEvent> next_event() override;
  void wait(std::chrono::nanoseconds timeout) override;
  void paused_changed(bool paused) override;
  void waiting_for_steps(std::uint64_t tick) override;

  // The settings the page was opened with: the time of day to start at (in
  // microseconds since midnight; the browser's local time unless a test gave one) and
  // whether the test clock runs.
  static std::chrono::microseconds start_of_day();
  static bool test_clock();
  // Whether the player asked the arrow block to steer as the keypad does.
  static bool arrows_as_keypad();
  // The game has ended with this exit status: the page says so.
  static void ended(int status);
  // Lines of the session's demo file, for the page to keep as the last session.
  static void record(const std::string& lines);
  // The best runs the page keeps in the browser's storage: the list, in the list
  // file's format ("" when none is kept yet), and whether a demo of this name is kept.
  static std::string best_runs();
  static bool has_best_run_demo(const std::string& name);
  // Keeps the list and a new run's demo; the demo named `dropped` (if not "") goes.
  static void keep_best_run(const std::string& list, const std::string& name,
                            const std::string& demo, const std::string& dropped);
  // A demo the page was given cannot be replayed, for this reason (one line).
  static void demo_refused(const std::string& reason);
};

}  // namespace lh
