#include "platform/backend/sdl/sdl_session.h"

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <utility>

#include "platform/backend/sdl/sdl_keyboard.h"

namespace lh {

namespace {

constexpr Uint32 kNoEvent = static_cast<Uint32>(-1);  // SDL_RegisterEvents found none free
// Without a wake event the window looks for new pictures this often instead.
constexpr int kPollWithoutWakeMs = 10;

// The back end that SIGINT and SIGTERM ask to quit, while a session runs.
std::atomic<SdlBackend*> stop_signal_target{nullptr};

// A stop signal ends the game as closing the window does; the game thread acts on it
// at its next idle point. The handler is installed for one signal each: a second
// Ctrl+C while the game is ending takes the system's default way out.
void on_stop_signal(int /*signal*/) {
  if (SdlBackend* backend = stop_signal_target.load()) backend->request_quit();
}

void catch_stop_signals(SdlBackend* backend) {
  stop_signal_target.store(backend);
  struct sigaction action {};
  action.sa_handler = backend != nullptr ? &on_stop_signal : SIG_DFL;
  action.sa_flags = static_cast<int>(SA_RESETHAND | SA_RESTART);
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

SdlSession::SdlSession() : wake_event_(SDL_RegisterEvents(1)) {}

SdlSession::~SdlSession() {
  if (game_thread_.joinable()) game_thread_.join();
  catch_stop_signals(nullptr);
}

std::function<void()> SdlSession::picture_signal() {
  return [this] {
    if (wake_event_ == kNoEvent) return;
    if (wake_pending_.exchange(true, std::memory_order_acq_rel)) return;
    SDL_Event event{};
    event.type = wake_event_;
    SDL_PushEvent(&event);
  };
}

void SdlSession::start(std::function<int()> game) {
  game_thread_ = std::thread([this, game = std::move(game)] {
    exit_status_ = game();
    game_ended_.store(true, std::memory_order_release);
    if (wake_event_ == kNoEvent) return;
    wake_pending_.store(true, std::memory_order_release);
    SDL_Event event{};
    event.type = wake_event_;
    SDL_PushEvent(&event);
  });
}

int SdlSession::join() {
  if (game_thread_.joinable()) game_thread_.join();
  return exit_status_;
}

bool SdlSession::handle(const SDL_Event& event, SdlVideo& video, SdlBackend& backend,
                        KeyArrivalPort& keys) {
  if (event.type == wake_event_) {
    wake_pending_.store(false, std::memory_order_release);
    return false;
  }
  switch (event.type) {
    case SDL_QUIT:  // the window's close button
      backend.request_quit();
      return false;
    case SDL_KEYDOWN:  // presses and automatic repeats alike; releases are ignored
      if (is_fullscreen_toggle(event.key.keysym)) {
        if (event.key.repeat == 0) video.toggle_fullscreen();
        return true;
      }
      if (const auto press = pc_key_press(event.key.keysym)) keys.key_arrival(*press);
      return false;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          return true;
        default:
          return false;
      }
    case SDL_RENDER_DEVICE_RESET:
      video.recreate_textures();
      return true;
    case SDL_RENDER_TARGETS_RESET:
      return true;
    default:
      return false;
  }
}

void SdlSession::run_window(SdlVideo& video, SdlBackend& backend, KeyArrivalPort& keys,
                            PictureExchange& pictures) {
  catch_stop_signals(&backend);
  SDL_StopTextInput();  // keys arrive as key events only, never held by an input method
  while (!game_ended_.load(std::memory_order_acquire)) {
    SDL_Event event{};
    // Sleeps until something happens: a key, a window change, or the game thread's
    // wake event for a new picture. The game's clock never depends on this loop.
    bool woken = false;
    if (wake_event_ == kNoEvent) {
      woken = SDL_WaitEventTimeout(&event, kPollWithoutWakeMs) != 0;
    } else if (!(woken = SDL_WaitEvent(&event) != 0)) {
      SDL_Delay(kPollWithoutWakeMs);  // the wait failed: do not spin
    }
    bool redraw = woken && handle(event, video, backend, keys);
    while (SDL_PollEvent(&event) != 0) redraw = handle(event, video, backend, keys) || redraw;
    // Presents only when a new picture came or the window needs drawing again, so a
    // display without vsync is never drawn more often than the game draws.
    const bool fresh = pictures.take_newest();
    if (fresh || redraw) video.present(pictures.front());
  }
}

}  // namespace lh
