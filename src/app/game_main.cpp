// Lunar Hopper, the game a player runs: a window, the keyboard and the speaker. The
// main thread keeps the window; the game runs on a thread of its own until it ends,
// and its exit status is the program's.
#include <SDL.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/standard_streams.h"
#include "game/game.h"
#include "platform/backend/sdl/picture_exchange.h"
#include "platform/backend/sdl/renderer_choice.h"
#include "platform/backend/sdl/sdl_audio.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/backend/sdl/sdl_session.h"
#include "platform/backend/sdl/sdl_video.h"
#include "platform/backend/sdl/stop_signals.h"
#include "platform/platform.h"

namespace {

constexpr int kNoWindowStatus = 1;        // there is no display to open a window on
constexpr int kInternalErrorStatus = 2;   // the game stopped on an unexpected error
constexpr int kBadCommandLineStatus = 2;  // an option the game does not understand

// The renderer the command line asks for (--renderer NAME or --renderer=NAME; auto
// without one), or none after saying on standard error what is wrong with it.
std::optional<lh::RendererChoice> renderer_option(int argc, char* argv[]) {
  constexpr std::string_view kOption = "--renderer";
  std::optional<std::string_view> value;
  for (int at = 1; at < argc; ++at) {
    const std::string_view argument = argv[at];
    if (argument == kOption) {
      if (at + 1 == argc) {
        lh::report_line("lunar-hopper: --renderer: wants one of " + lh::renderer_choice_names());
        return std::nullopt;
      }
      value = argv[++at];
    } else if (argument.substr(0, kOption.size() + 1) == "--renderer=") {
      value = argument.substr(kOption.size() + 1);
    }
  }
  if (!value) return lh::RendererChoice::automatic;
  const auto choice = lh::parse_renderer_choice(*value);
  if (!choice) {
    lh::report_line("lunar-hopper: --renderer: \"" + std::string(*value) + "\" is not one of " +
                    lh::renderer_choice_names());
  }
  return choice;
}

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

int run_game(lh::RendererChoice renderer) {
  std::string error;
  auto video = lh::SdlVideo::open(renderer, error);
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

int main(int argc, char* argv[]) {
  lh::secure_standard_streams();
  lh::catch_stop_signals();
  const auto renderer = renderer_option(argc, argv);
  if (!renderer) return kBadCommandLineStatus;
  const int status = run_game(*renderer);
  SDL_Quit();
  return status;
}
