// A game controller through the whole window back end: SDL's virtual joystick plugged
// in mid-game, the window's event loop on the dummy video driver turning its buttons
// into PC keys, the back end handing them to the game's traps at its idle points and
// recording them for the demo, as it does the keyboard's keys.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "backends/window/picture_exchange.h"
#include "backends/window/sdl_backend.h"
#include "backends/window/sdl_gamepad.h"
#include "backends/window/sdl_session.h"
#include "backends/window/sdl_video.h"
#include "platform/platform.h"
#include "support/virtual_gamepad.h"

namespace lh {
namespace {

using namespace std::chrono_literals;
using namespace std::string_view_literals;

// The keys and pauses the back end records, as the demo file would have them.
struct Recorded final : InputLog {
  void record(const TimedInput& input) override {
    if (const auto* key = std::get_if<KeyPress>(&input.what)) keys.push_back(*key);
    if (std::holds_alternative<PauseInput>(input.what)) ++pauses;
  }
  std::vector<KeyPress> keys;
  int pauses = 0;
};

// The player, on a thread of their own: a virtual controller and the Pause key.
class Player {
 public:
  void plug_in() {
    index_ = test_support::attach_virtual_gamepad();
    joystick_ = SDL_JoystickOpen(index_);
    // The window's thread opens it as a controller when the plug-in event comes.
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    for (int wait = 0; wait < 200 && SDL_GameControllerFromInstanceID(id) == nullptr; ++wait) {
      std::this_thread::sleep_for(10ms);
    }
  }
  void unplug() {
    SDL_JoystickClose(joystick_);
    SDL_JoystickDetachVirtual(index_);
  }
  void button(SDL_GameControllerButton which, bool down, std::chrono::milliseconds then) {
    SDL_JoystickSetVirtualButton(joystick_, which, down ? 1 : 0);
    SDL_Event wake{};  // the window sleeps until an event: the joystick's come at its pump
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
    std::this_thread::sleep_for(then);
  }
  void pause_key() {
    SDL_Event pause{};
    pause.type = SDL_KEYDOWN;
    pause.key.keysym.scancode = SDL_SCANCODE_PAUSE;
    SDL_PushEvent(&pause);
    std::this_thread::sleep_for(100ms);
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

TEST(SdlSessionGamepad, AControllerPluggedInMidGamePlaysThroughTheBackEndLikeTheKeyboard) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  auto video = SdlVideo::open(WindowSetup{}, error);
  ASSERT_NE(video, nullptr) << error;
  {
    SdlGamepads gamepads(GamepadMap::standard());
    ASSERT_TRUE(gamepads.start()) << SDL_GetError();
    SdlSession session;
    SdlSession::Inputs inputs;
    inputs.gamepads = &gamepads;
    session.set_inputs(inputs);
    PictureExchange pictures;
    SdlBackend backend(pictures, session.picture_signal(), {.start_of_day = 12h, .sound = false});
    Recorded recorded;
    backend.core().record_to(recorded);
    Platform platform(backend);
    std::vector<int> delivered;  // game thread only, read after it ended
    platform.traps.define_trap_key(15, "\x00\x01"sv);
    for (int16 trap = 11; trap <= 15; ++trap) {
      platform.traps.set_trap_handler(trap, [&delivered, trap] { delivered.push_back(trap); });
      platform.traps.enable_trap(trap);
    }

    std::atomic<bool> played{false};
    std::chrono::steady_clock::duration held_up{};  // the player's, read after it ended
    std::string typed;
    session.start([&] {
      const auto give_up = std::chrono::steady_clock::now() + 20s;
      while (!played && std::chrono::steady_clock::now() < give_up) {
        platform.traps.poll_events();
        platform.clock.idle();
      }
      for (int poll = 0; poll < 8; ++poll) platform.traps.poll_events();
      for (std::string key = platform.traps.poll_key(); !key.empty();
           key = platform.traps.poll_key()) {
        typed += key;
      }
      return 0;
    });
    std::thread player([&] {
      Player pad;
      std::this_thread::sleep_for(200ms);  // the game is running: plug in
      pad.plug_in();
      // Up held for 0.8 s: the press, then the typematic repeats from 500 ms on.
      const auto pressed = std::chrono::steady_clock::now();
      pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true, 800ms);
      held_up = std::chrono::steady_clock::now() - pressed;
      pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, false, 100ms);
      // Left held through a pause: its repeats must not end the pause; Down's press
      // does, and is swallowed.
      pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true, 100ms);
      pad.pause_key();
      std::this_thread::sleep_for(800ms);
      pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false, 100ms);
      pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true, 100ms);
      pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false, 100ms);
      pad.button(SDL_CONTROLLER_BUTTON_Y, true, 100ms);
      pad.button(SDL_CONTROLLER_BUTTON_Y, false, 200ms);
      pad.unplug();
      played = true;
      SDL_Event wake{};
      wake.type = SDL_USEREVENT;
      SDL_PushEvent(&wake);
    });
    session.run_window(*video, backend, pictures, {.pause_on_focus_loss = false});
    player.join();
    EXPECT_EQ(session.join(), 0);

    const auto count = [&](int trap) {
      return std::count(delivered.begin(), delivered.end(), trap);
    };
    // At least 0.8 s held: the press and the repeats at 500, 592, 683 and 775 ms, and
    // one more each 91.74 ms that a loaded machine held it longer (and one for the
    // release's own lateness).
    const auto repeats_in_hold = (held_up - kTypematicDelay) / kTypematicPeriod + 1;
    EXPECT_GE(count(11), 4);
    EXPECT_LE(count(11), 1 + repeats_in_hold + 1);
    EXPECT_EQ(count(12), 1);  // held through the pause without a repeat ending it
    EXPECT_EQ(count(14), 0);  // the press that ended the pause went nowhere else
    EXPECT_EQ(recorded.pauses, 1);
    EXPECT_EQ(typed, "y");
    // Recorded for the demo as the keyboard's keys are: the keypad's Up without the
    // extended prefix, each press and repeat its own arrival.
    const auto ups =
        std::count_if(recorded.keys.begin(), recorded.keys.end(), [](const KeyPress& key) {
          return key == KeyPress{kScanUp, 0, -1};
        });
    EXPECT_EQ(ups, count(11));
    ASSERT_FALSE(recorded.keys.empty());
    EXPECT_EQ(recorded.keys.back().character, 'y');
  }
  video.reset();
  SDL_Quit();
}

}  // namespace
}  // namespace lh
