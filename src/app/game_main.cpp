// Lunar Hopper, the game a player runs: a window, the keyboard, game controllers and
// the speaker. The main thread keeps the window; the game runs on a thread of its own
// until it ends, and its exit status is the program's. Every session is kept as a
// demo file (the last session, and with --record a file of the player's choosing);
// --replay plays one back in the window. A run that ends among the ten best ever
// played here is kept too, as the session's demo up to its end (--best lists them).
#include <SDL.h>

#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "app/demo/demo_file.h"
#include "app/demo/demo_recorder.h"
#include "app/image/game_icon.h"
#include "app/runs/best_runs.h"
#include "app/runs/run_watcher.h"
#include "app/standard_streams.h"
#include "app/window/game_options.h"
#include "app/window/screenshot.h"
#include "app/window/screenshot_taker.h"
#include "app/window/user_dirs.h"
#include "game/game.h"
#include "platform/text_values.h"
#include "backends/live/local_time.h"
#include "backends/window/picture_exchange.h"
#include "backends/window/sdl_backend.h"
#include "backends/window/sdl_gamepad.h"
#include "backends/window/sdl_session.h"
#include "backends/window/sdl_video.h"
#include "backends/window/stop_signals.h"
#include "platform/pc_timer.h"
#include "platform/platform.h"

namespace {

constexpr int kNoWindowStatus = 1;       // there is no display to open a window on
constexpr int kInternalErrorStatus = 2;  // the game stopped on an unexpected error
constexpr int kWindowIconSize = 64;      // the window manager scales it as it needs
constexpr int kBadDemoStatus = 2;        // a demo that cannot be replayed, a record file refused

// The whole game on the game thread: returns when end_program unwinds it.
int play(lh::Game& game) {
  try {
    game.run();
  } catch (const lh::ProgramEnd& end) {
    return end.status;
  } catch (const std::exception& error) {
    lh::report_line(std::string("lunar-hopper: ") + error.what());
  }
  return kInternalErrorStatus;
}

// The session's inputs, written to the demo files (if any) as they come, and kept for
// the best runs (game thread).
class SessionLog final : public lh::InputLog {
 public:
  explicit SessionLog(lh::DemoRecorder* recorder) : recorder_(recorder) {}
  void record(const lh::TimedInput& input) override {
    inputs_.push_back(input);
    if (recorder_ != nullptr) recorder_->record(input);
  }
  const std::vector<lh::TimedInput>& inputs() const { return inputs_; }

 private:
  lh::DemoRecorder* recorder_;          // the record file and the last session, or none
  std::vector<lh::TimedInput> inputs_;  // every input so far, for a best run's demo
};

// The best runs live in the state folder, beside the last session; none without it.
std::optional<lh::BestRunsFolder> best_runs_folder() {
  const std::filesystem::path last = lh::last_session_path();
  if (last.empty()) return std::nullopt;
  return lh::BestRunsFolder(last.parent_path());
}

// A run that has just ended: kept, with the session's demo up to its end, if it ranks
// among the best. Nothing that fails here stops the game.
void keep_if_best(const lh::RunFacts& facts, lh::Demo demo, const SessionLog& log) {
  auto folder = best_runs_folder();
  if (!folder) return;
  demo.events = log.inputs();
  demo.end_tick = facts.end_tick;
  try {
    folder->keep(facts, demo, lh::local_date_time(std::time(nullptr)));
  } catch (const std::exception& error) {
    lh::report_line(std::string("lunar-hopper: best run not kept: ") + error.what());
  }
}

// --best: the list, best first.
int list_best_runs() {
  const auto folder = best_runs_folder();
  if (!folder) {
    lh::report_line("lunar-hopper: --best: neither XDG_STATE_HOME nor HOME gives a state folder");
    return kBadDemoStatus;
  }
  try {
    std::fputs(lh::best_runs_listing(folder->list(), folder->folder()).c_str(), stdout);
    return 0;
  } catch (const lh::BestRunsError& error) {
    lh::report_line(std::string("lunar-hopper: --best: ") + error.what());
    return kBadDemoStatus;
  }
}

// The demo --replay names: best:N is the best run of rank N, anything else a file.
// Throws lh::BestRunsError when best:N names no run that can be replayed.
std::string replay_path(const std::string& replay) {
  constexpr std::string_view kBestPrefix = "best:";
  if (!replay.starts_with(kBestPrefix)) return replay;
  const auto rank = lh::decimal_value(std::string_view(replay).substr(kBestPrefix.size()));
  if (!rank) throw lh::BestRunsError(lh::quoted(replay) + " is not best:N with N a rank");
  const auto folder = best_runs_folder();
  if (!folder) throw lh::BestRunsError("neither XDG_STATE_HOME nor HOME gives a state folder");
  return folder->replayable_demo(*rank).string();
}

// Starts the session's demo files: the --record file must open; the last session is
// kept where the system allows, and the game plays on without it where it does not.
std::unique_ptr<lh::DemoRecorder> open_recorder(const std::string& record_file,
                                                const lh::Demo& header, std::string& error) {
  if (!record_file.empty()) {
    auto recorder = lh::DemoRecorder::open({record_file, lh::last_session_path()}, header, error);
    if (recorder || lh::last_session_path().empty()) return recorder;
    error.clear();  // the last session's place may be what failed: the record file alone
    return lh::DemoRecorder::open({record_file}, header, error);
  }
  const std::filesystem::path last = lh::last_session_path();
  if (last.empty()) return nullptr;
  auto recorder = lh::DemoRecorder::open({last}, header, error);
  if (!recorder) lh::report_line("lunar-hopper: last session not kept: " + error);
  error.clear();
  return recorder;
}

// A screenshot's files into the pictures folder (on the saving thread); the few words
// the title shows.
std::string take_screenshot(const lh::Picture& picture) {
  const auto folder = lh::pictures_folder(lh::process_environment());
  if (!folder) return "no screenshot: HOME is not set";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  try {
    const lh::ScreenshotFiles files = lh::save_screenshot(picture, *folder, local);
    return "screenshot saved: " + files.picture;
  } catch (const std::exception& error) {
    lh::report_line(std::string("lunar-hopper: screenshot: ") + error.what());
    return "no screenshot: see the terminal";
  }
}

int run_game(const lh::GameSettings& settings) {
  std::optional<lh::Demo> replayed;
  if (!settings.replay_file.empty()) {
    try {
      replayed = lh::read_demo_file(replay_path(settings.replay_file));
      if (const std::string warning = lh::cut_short_warning(*replayed); !warning.empty()) {
        lh::report_line("lunar-hopper: " + settings.replay_file + ": " + warning);
      }
    } catch (const lh::DemoError& error) {
      lh::report_line(std::string("lunar-hopper: ") + error.what());
      return kBadDemoStatus;
    } catch (const lh::BestRunsError& error) {
      lh::report_line("lunar-hopper: --replay: " + std::string(error.what()));
      return kBadDemoStatus;
    }
  }
  std::string error;
  auto video = lh::SdlVideo::open(settings.window, error);
  if (!video) {
    lh::report_line("cannot open a window: " + error);
    return kNoWindowStatus;
  }
  const lh::PngImage icon = lh::game_icon(kWindowIconSize);
  video->set_icon(icon.width, icon.samples.data());
  lh::SdlGamepads gamepads(settings.gamepad);
  lh::SdlSession session;
  // Saved off the window thread, one at a time: see ScreenshotTaker.
  lh::ScreenshotTaker screenshots(&take_screenshot, session.picture_signal());
  session.set_inputs({.keyboard = settings.keys,
                      .gamepads = gamepads.start() ? &gamepads : nullptr,
                      .screenshot = [&screenshots](const lh::Picture& shown) {
                        return screenshots.take(shown);
                      },
                      .screenshot_saved = [&screenshots] { return screenshots.finished(); },
                      .screenshot_key = settings.screenshot_key});
  lh::PictureExchange pictures;
  lh::SdlBackend::Options backend_options;
  // A replay starts at the demo's tick; a session at the host's time of day.
  backend_options.start_of_day =
      replayed
          ? std::chrono::microseconds(lh::first_microsecond_of_clock_tick(replayed->start_tick))
          : lh::host_time_of_day();
  backend_options.sixteen_colour_refused = replayed && replayed->sixteen_colour_refused;
  lh::SdlBackend backend(pictures, session.picture_signal(), backend_options);
  backend.set_gain(settings.gain());
  lh::Platform platform(backend);
  std::unique_ptr<lh::DemoRecorder> recorder;
  std::optional<SessionLog> log;
  lh::Demo header;
  // Each run's end, seen from outside the game; a replay keeps no best runs.
  lh::RunWatcher runs([&backend] { return backend.ticks(); },
                      [&](const lh::RunFacts& facts) {
                        if (log) keep_if_best(facts, header, *log);
                      });
  lh::Game game(platform, &runs);
  runs.watch(game.state());
  backend.core().set_quit_action([&game] { game.quit_game(); });

  if (replayed) {
    // The schedule takes the demo's list over: a long demo is held once.
    backend.core().replay(lh::InputSchedule(std::move(replayed->events)));
  } else {
    header.start_tick = backend.start_tick();
    recorder = open_recorder(settings.record_file, header, error);
    if (!settings.record_file.empty() && !recorder) {
      lh::report_line("lunar-hopper: --record: " + error);
      return kBadDemoStatus;
    }
    backend.core().record_to(log.emplace(recorder.get()));
  }

  session.start([&] {
    const int status = play(game);
    backend.end_sound();
    if (recorder) {
      if (const std::string failed = recorder->finish(backend.ticks()); !failed.empty()) {
        lh::report_line("lunar-hopper: " + failed);
      }
    }
    return status;
  });
  session.run_window(*video, backend, pictures,
                     {.pause_on_focus_loss = settings.pause_on_focus_loss});
  video.reset();  // the window closes the moment the game has ended
  return session.join();
}

}  // namespace

int main(int argc, char* argv[]) {
  lh::secure_standard_streams();
  const lh::GameStart start = lh::prepare_game(argc, argv, lh::process_environment());
  if (start.list_best_runs) return list_best_runs();
  if (!start.play) {
    if (!start.output.empty()) std::fputs(start.output.c_str(), stdout);
    if (!start.error.empty()) lh::report_line(start.error);
    return start.status;
  }
  lh::catch_stop_signals();
  const int status = run_game(start.settings);
  SDL_Quit();
  return status;
}
