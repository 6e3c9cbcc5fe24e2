// The program's two threads. SDL wants the window, its events and its presentation
// on the main thread, so the game runs on a thread of its own: the main thread feeds
// it key arrivals, shows the pictures it publishes and passes on a request to quit;
// the game thread ends by returning its exit status.
#pragma once

#include <SDL_events.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/backend.h"
#include "backends/window/picture_exchange.h"
#include "backends/window/sdl_backend.h"
#include "backends/window/sdl_gamepad.h"
#include "backends/window/sdl_keyboard.h"
#include "backends/window/sdl_video.h"

namespace lh {

// A key going down or repeating, as the window reports it to the back end (Print
// Screen and the full-screen keys are the window's own and never come here): the Pause
// key pauses, every other key goes with its repeat flag. The pause state when it changed.
std::optional<bool> report_key(const SDL_KeyboardEvent& event, const KeyboardMap& keyboard,
                               SdlBackend& backend);

class SdlSession final : private KeyArrivalPort {
 public:
  // Registers the session's own events; call after the window opened.
  SdlSession();
  ~SdlSession();  // joins the game thread if join() was not called
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;

  // What the back end calls when a picture is waiting: wakes the main thread (once
  // until it has looked).
  std::function<void()> picture_signal();

  // The player's inputs beside the keyboard as it stands; set before run_window.
  struct Inputs {
    KeyboardMap keyboard;             // physical keys that stand for other PC keys
    SdlGamepads* gamepads = nullptr;  // the game controllers, or none
    // Print Screen: starts saving the picture on screen and says so in a few words
    // for the window's title (or why not).
    std::function<std::string(const Picture&)> screenshot;
    // The words about a screenshot saved since, once; looked at whenever the window
    // wakes (whoever saves it wakes the window through picture_signal).
    std::function<std::optional<std::string>()> screenshot_saved;
    // A second screenshot key beside Print Screen, which most desktops take for
    // themselves; SDL_SCANCODE_UNKNOWN: Print Screen alone.
    SDL_Scancode screenshot_key = SDL_SCANCODE_F12;
  };
  void set_inputs(Inputs inputs);

  // Starts the game thread. `game` runs the whole game and returns its exit status.
  void start(std::function<int()> game);
  // What the window does beside the game's keys.
  struct Behaviour {
    bool pause_on_focus_loss = true;  // minimised or out of focus: the game pauses
  };
  // Main thread: events, keys and presentation until the game thread has finished.
  void run_window(SdlVideo& video, SdlBackend& backend, PictureExchange& pictures,
                  Behaviour behaviour);
  // Waits for the game thread; its exit status.
  int join();

 private:
  // One event: true when the picture must be drawn again.
  bool handle(const SDL_Event& event, SdlVideo& video, SdlBackend& backend);
  // A controller's key: a press like a key's, its repeats not made while paused.
  void key_arrival(const KeyPress& key) override;
  // What the back end said of a report: the window shows a change of the pause.
  void show_pause(std::optional<bool> changed);
  // How long the window may sleep before a controller's key repeats or the title's
  // note ends; -1: until an event comes.
  int wait_limit_ms(const SdlVideo& video) const;

  Uint32 wake_event_ = 0;                      // a picture is waiting or the game has ended
  std::atomic<bool> wake_pending_{false};      // a wake event is queued and not yet seen
  std::atomic<bool> game_ended_{false};        // the game thread has returned
  bool fullscreen_toggle_pending_ = false;     // an odd number of toggle keys not yet acted on
  Inputs inputs_;                              // set by set_inputs
  const PictureExchange* pictures_ = nullptr;  // what Print Screen saves, while run_window runs
  SdlVideo* video_ = nullptr;                  // the window, while run_window runs
  SdlBackend* backend_ = nullptr;              // the game's back end, while run_window runs
  Behaviour behaviour_;                        // set by run_window
  bool paused_ = false;                        // the pause the back end last reported
  bool had_focus_ = false;                     // the window has had the keyboard's focus
  int exit_status_ = 0;                        // the game's status, valid once it ended
  std::thread game_thread_;                    // runs the game
};

}  // namespace lh
