// Lunar Hopper, the game a player runs: a window, the keyboard, game controllers and
// the speaker. The main thread keeps the window; the game runs on a thread of its own
// until it ends, and its exit status is the program's.
#include <SDL.h>

#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <string>

#include "app/image/game_icon.h"
#include "app/standard_streams.h"
#include "app/window/game_options.h"
#include "app/window/screenshot.h"
#include "app/window/user_dirs.h"
#include "game/game.h"
#include "platform/backend/sdl/picture_exchange.h"
#include "platform/backend/sdl/sdl_audio.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/backend/sdl/sdl_gamepad.h"
#include "platform/backend/sdl/sdl_session.h"
#include "platform/backend/sdl/sdl_video.h"
#include "platform/backend/sdl/stop_signals.h"
#include "platform/platform.h"

namespace {

constexpr int kNoWindowStatus = 1;       // there is no display to open a window on
constexpr int kInternalErrorStatus = 2;  // the game stopped on an unexpected error
constexpr int kWindowIconSize = 64;      // the window manager scales it as it needs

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

// Print Screen: both files into the pictures folder; the few words the title shows.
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
  session.set_inputs({settings.keys, gamepads.start() ? &gamepads : nullptr, &take_screenshot});
  lh::PictureExchange pictures;
  lh::SdlBackend backend(pictures, session.picture_signal());
  lh::Platform platform(backend);
  lh::SdlSound sound(platform.music);
  sound.set_gain(settings.gain());
  lh::Game game(platform);
  backend.set_quit_action([&game] { game.quit_game(); });

  session.start([&game] { return play(game); });
  session.run_window(*video, backend, platform.traps, pictures);
  video.reset();  // the window closes the moment the game has ended
  sound.stop();
  return session.join();
}

}  // namespace

int main(int argc, char* argv[]) {
  lh::secure_standard_streams();
  const lh::GameStart start = lh::prepare_game(argc, argv, lh::process_environment());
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
