// Lunar Hopper, the game a player runs: a window, the keyboard and the speaker. The
// main thread keeps the window; the game runs on a thread of its own until it ends,
// and its exit status is the program's.
#include <SDL.h>

#include <exception>
#include <memory>
#include <string>

#include "app/standard_streams.h"
#include "game/game.h"
#include "platform/backend/sdl/picture_exchange.h"
#include "platform/backend/sdl/sdl_audio.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/backend/sdl/sdl_session.h"
#include "platform/backend/sdl/sdl_video.h"
#include "platform/backend/sdl/stop_signals.h"
#include "platform/platform.h"

namespace {

constexpr int kNoWindowStatus = 1;       // there is no display to open a window on
constexpr int kInternalErrorStatus = 2;  // the game stopped on an unexpected error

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

int run_game() {
  std::string error;
  auto video = lh::SdlVideo::open(error);
  if (!video) {
    lh::report_line("cannot open a window: " + error);
    return kNoWindowStatus;
  }
  lh::SdlSession session;
  lh::PictureExchange pictures;
  lh::SdlBackend backend(pictures, session.picture_signal());
  lh::Platform platform(backend);
  lh::SdlSound sound(platform.music);
  lh::Game game(platform);
  backend.set_quit_action([&game] { game.quit_game(); });

  session.start([&game] { return play(game); });
  session.run_window(*video, backend, platform.traps, pictures);
  video.reset();  // the window closes the moment the game has ended
  sound.stop();
  return session.join();
}

}  // namespace

int main(int /*argc*/, char* /*argv*/[]) {
  lh::secure_standard_streams();
  lh::catch_stop_signals();
  const int status = run_game();
  SDL_Quit();
  return status;
}
