#include "backends/window/sdl_session.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <utility>

#include "backends/window/sdl_keyboard.h"
#include "backends/window/stop_signals.h"

namespace lh {

namespace {

constexpr Uint32 kNoEvent = static_cast<Uint32>(-1);  // SDL_RegisterEvents found none free
// Without a wake event the window looks for new pictures this often instead.
constexpr int kPollWithoutWakeMs = 10;
// How long the title says that a screenshot was saved.
constexpr std::chrono::seconds kScreenshotNoteTime{2};

using Clock = std::chrono::steady_clock;

// Whole milliseconds from now until `deadline`, rounded up, at least 0.
int milliseconds_until(Clock::time_point deadline, Clock::time_point now) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

}  // namespace

std::optional<bool> report_key(const SDL_KeyboardEvent& event, const KeyboardMap& keyboard,
                               SdlBackend& backend) {
  if (event.keysym.scancode == SDL_SCANCODE_PAUSE) return backend.pause();
  return backend.key(keyboard.press_of(event.keysym), event.repeat != 0);
}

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

void SdlSession::set_inputs(Inputs inputs) {
  inputs_ = std::move(inputs);
}

int SdlSession::join() {
  if (game_thread_.joinable()) game_thread_.join();
  return exit_status_;
}

void SdlSession::show_pause(std::optional<bool> changed) {
  if (!changed) return;
  paused_ = *changed;
  video_->show_paused(paused_);
}

void SdlSession::key_arrival(const KeyPress& key) {
  show_pause(backend_->key(key, /*repeat=*/false));
}

bool SdlSession::handle(const SDL_Event& event, SdlVideo& video, SdlBackend& backend) {
  if (event.type == wake_event_) {
    wake_pending_.store(false, std::memory_order_release);
    return false;
  }
  if (inputs_.gamepads != nullptr && inputs_.gamepads->handle(event, *this, Clock::now())) {
    return false;
  }
  switch (event.type) {
    case SDL_QUIT:  // the window's close button
      backend.request_quit(QuitCause::close);
      return false;
    case SDL_KEYDOWN:  // presses and automatic repeats alike; releases are ignored
      if (is_screenshot_key(event.key.keysym, inputs_.screenshot_key)) {
        if (event.key.repeat == 0 && inputs_.screenshot && pictures_ != nullptr) {
          video.show_note(inputs_.screenshot(pictures_->front()), kScreenshotNoteTime,
                          Clock::now());
        }
        return false;
      }
      if (is_fullscreen_toggle(event.key.keysym)) {
        // Noted only: the switch waits until every waiting event has been read.
        if (event.key.repeat == 0) fullscreen_toggle_pending_ = !fullscreen_toggle_pending_;
        return false;
      }
      show_pause(report_key(event.key, inputs_.keyboard, backend));
      return false;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          video.keep_within_limits();
          return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          had_focus_ = true;
          return false;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          // Out of the player's sight: the game must not play on without them. (A
          // window that never had the focus is one SDL replaces as the renderer starts.)
          if (behaviour_.pause_on_focus_loss &&
              (had_focus_ || event.window.event == SDL_WINDOWEVENT_MINIMIZED)) {
            show_pause(backend.pause());
          }
          return false;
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

int SdlSession::wait_limit_ms(const SdlVideo& video) const {
  std::optional<Clock::time_point> deadline = video.title_deadline();
  // While paused a held button does not repeat: only a new press ends a pause, as a
  // held key's repeats do not.
  if (inputs_.gamepads != nullptr && !paused_) {
    if (const auto repeat = inputs_.gamepads->next_repeat()) {
      deadline = deadline ? std::min(*deadline, *repeat) : *repeat;
    }
  }
  return deadline ? milliseconds_until(*deadline, Clock::now()) : -1;
}

void SdlSession::run_window(SdlVideo& video, SdlBackend& backend, PictureExchange& pictures,
                            Behaviour behaviour) {
  pictures_ = &pictures;
  video_ = &video;
  backend_ = &backend;
  behaviour_ = behaviour;
  send_stop_signals_to(&backend);
  SDL_StopTextInput();  // keys arrive as key events only, never held by an input method
  while (!game_ended_.load(std::memory_order_acquire)) {
    SDL_Event event{};
    // Sleeps until something happens: a key, a window change, or the game thread's
    // wake event for a new picture. The game's clock never depends on this loop.
    // A held controller button's next repeat, or the end of the title's note, may
    // come first.
    bool woken = false;
    const int limit_ms = wait_limit_ms(video);
    if (wake_event_ == kNoEvent) {
      const int poll_ms =
          limit_ms < 0 ? kPollWithoutWakeMs : std::min(limit_ms, kPollWithoutWakeMs);
      woken = SDL_WaitEventTimeout(&event, poll_ms) != 0;
    } else if (limit_ms >= 0) {
      woken = SDL_WaitEventTimeout(&event, limit_ms) != 0;
    } else if (!(woken = SDL_WaitEvent(&event) != 0)) {
      SDL_Delay(kPollWithoutWakeMs);  // the wait failed: do not spin
    }
    bool redraw = woken && handle(event, video, backend);
    while (SDL_PollEvent(&event) != 0) redraw = handle(event, video, backend) || redraw;
    const Clock::time_point now = Clock::now();
    if (inputs_.gamepads != nullptr && !paused_) inputs_.gamepads->repeat(*this, now);
    if (inputs_.screenshot_saved) {
      if (const auto words = inputs_.screenshot_saved()) {
        video.show_note(*words, kScreenshotNoteTime, now);
      }
    }
    video.update_title(now);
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
  pictures_ = nullptr;
  video_ = nullptr;
  backend_ = nullptr;
}

}  // namespace lh
