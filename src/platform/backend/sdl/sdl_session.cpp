#include "platform/backend/sdl/sdl_session.h"

#include <SDL.h>

#include <atomic>
#include <utility>

#include "platform/backend/sdl/sdl_keyboard.h"
#include "platform/backend/sdl/stop_signals.h"

namespace lh {

namespace {

constexpr Uint32 kNoEvent = static_cast<Uint32>(-1);  // SDL_RegisterEvents found none free
// Without a wake event the window looks for new pictures this often instead.
constexpr int kPollWithoutWakeMs = 10;

}  // namespace

SdlSession::SdlSession() : wake_event_(SDL_RegisterEvents(1)) {}

SdlSession::~SdlSession() {
  if (game_thread_.joinable()) game_thread_.join();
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
        // Noted only: the switch waits until every waiting event has been read.
        if (event.key.repeat == 0) fullscreen_toggle_pending_ = !fullscreen_toggle_pending_;
        return false;
      }
      if (const auto press = pc_key_press(event.key.keysym)) keys.key_arrival(*press);
      return false;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          video.keep_within_limits();
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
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
  send_stop_signals_to(&backend);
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
    // Without a window manager each switch of full screen holds this thread for about
    // a tenth of a second while SDL waits for an answer that never comes. Switching
    // once, after the keys that came meanwhile have gone to the game, keeps those keys
    // prompt however fast the toggle keys come; an even number of them cancels out.
    if (fullscreen_toggle_pending_) {
      fullscreen_toggle_pending_ = false;
      video.toggle_fullscreen();
      redraw = true;
    }
    // Presents only when a new picture came or the window needs drawing again, so a
    // display without vsync is never drawn more often than the game draws; the video
    // leaves out a new picture that looks the same as the one on screen.
    const bool fresh = pictures.take_newest();
    if (fresh || redraw) video.present(pictures.front(), redraw);
  }
  send_stop_signals_to(nullptr);  // the back end is about to go
}

}  // namespace lh
