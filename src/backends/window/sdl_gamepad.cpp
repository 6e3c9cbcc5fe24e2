/*
 * Turns SDL controller events into PC key presses. handle() passes button events straight to
 * press() and release(), while stick motion goes through move_stick(), which reduces it to
 * direction controls and calls the same two. press() looks the control up in the map, delivers its
 * key and arms the single repeat slot (held_ and next_repeat_) that repeat() fires from. start()
 * must succeed before controllers are read, and held keys repeat only as long as the caller keeps
 * calling repeat().
 */
#include "backends/window/sdl_gamepad.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/pc_key_names.h"

namespace lh {

namespace {

// The left stick's four directions, after SDL's buttons.
constexpr std::array<std::pair<std::string_view, GamepadControl>, 4> kStickNames{{
    {"stickup", kStickUp},
    {"stickdown", kStickDown},
    {"stickleft", kStickLeft},
    {"stickright", kStickRight},
}};

// A stick position past the dead zone: -1, 0 or +1.
int lean(int value) {
  // The limits themselves count as leaning: 7849 gives 1, 7848 gives 0.
  if (value <= -kStickDeadZone) return -1;
  if (value >= kStickDeadZone) return 1;
  return 0;
}

}  // namespace

std::optional<GamepadControl> gamepad_control_of_name(std::string_view name) {
  for (const auto& [stick_name, control] : kStickNames) {
    if (name == stick_name) return control;
  }
  // The std::string copy supplies the terminating null that SDL's C function needs and a
  // string_view does not promise.
  const SDL_GameControllerButton button =
      SDL_GameControllerGetButtonFromString(std::string(name).c_str());
  if (button == SDL_CONTROLLER_BUTTON_INVALID) return std::nullopt;
  return static_cast<GamepadControl>(button);
}

const std::vector<std::pair<std::string_view, std::string_view>>& GamepadMap::standard_names() {
  static const std::vector<std::pair<std::string_view, std::string_view>> names{
      {"dpup", "up"},
      {"dpdown", "down"},
      {"dpleft", "left"},
      {"dpright", "right"},
      {"stickup", "up"},
      {"stickdown", "down"},
      {"stickleft", "left"},
      {"stickright", "right"},
      {"a", "space"},
      {"start", "space"},
      {"y", "y"},
      {"b", "n"},
      {"back", "esc"},
  };
  return names;
}

GamepadMap GamepadMap::standard() {
  GamepadMap map;
  for (const auto& [control, key] : standard_names()) {
    // value() throws if either lookup fails, so every name in the table must be known to both.
    map.bind(gamepad_control_of_name(control).value(), key_of_name(key).value());
  }
  return map;
}

void GamepadMap::bind(GamepadControl control, std::optional<KeyPress> key) {
  if (control < 0 || control >= kGamepadControls) return;
  keys_[static_cast<std::size_t>(control)] = key;
}

const std::optional<KeyPress>& GamepadMap::key_of(GamepadControl control) const {
  // The result is a reference, so the answer for an out-of-range control needs an object that
  // outlives the call.
  static const std::optional<KeyPress> kNone;
  if (control < 0 || control >= kGamepadControls) return kNone;
  return keys_[static_cast<std::size_t>(control)];
}

SdlGamepads::SdlGamepads(GamepadMap map) : map_(map) {}

SdlGamepads::~SdlGamepads() {
  for (const auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepads::start() {
  // SDL counts subsystem starts, and the destructor undoes exactly one.
  if (started_) return true;
  // Controllers are read while the window is in the background too: the game pauses
  // then, and a press should wake it as a key would.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  return started_;
}

bool SdlGamepads::handle(const SDL_Event& event, KeyArrivalPort& keys, Clock::time_point now) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For this event `which` is a device index; the other controller events carry the instance
      // id, which is why the map is keyed by that.
      if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        // Opening a controller that is already open returns the same handle with its reference
        // count raised; closing it drops only the extra reference.
        if (!controllers_.emplace(id, controller).second) SDL_GameControllerClose(controller);
      }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (const auto found = controllers_.find(event.cdevice.which); found != controllers_.end()) {
        SDL_GameControllerClose(found->second);
        controllers_.erase(found);
      }
      sticks_.erase(event.cdevice.which);
      // Without this the key would go on repeating after its controller has gone.
      if (held_ && held_->first == event.cdevice.which) held_.reset();
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
      press(event.cbutton.button, event.cbutton.which, keys, now);
      return true;
    case SDL_CONTROLLERBUTTONUP:
      release(event.cbutton.button, event.cbutton.which);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      move_stick(event.caxis.which, static_cast<SDL_GameControllerAxis>(event.caxis.axis),
                 event.caxis.value, keys, now);
      return true;
    case SDL_CONTROLLERDEVICEREMAPPED:
      return true;
    default:
      return false;
  }
}

void SdlGamepads::press(GamepadControl control, SDL_JoystickID from, KeyArrivalPort& keys,
                        Clock::time_point now) {
  const std::optional<KeyPress>& key = map_.key_of(control);
  // An unbound control leaves an earlier held one repeating.
  if (!key) return;
  keys.key_arrival(*key);
  held_ = {from, control};
  next_repeat_ = now + kTypematicDelay;
}

void SdlGamepads::release(GamepadControl control, SDL_JoystickID from) {
  // With A pressed and then B, releasing A changes nothing; releasing B ends the repeat, and A
  // does not resume.
  if (held_ && held_->first == from && held_->second == control) held_.reset();
}

void SdlGamepads::move_stick(SDL_JoystickID from, SDL_GameControllerAxis axis, int value,
                             KeyArrivalPort& keys, Clock::time_point now) {
  if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
  const bool across = axis == SDL_CONTROLLER_AXIS_LEFTX;
  // A controller's first stick motion creates its entry, centred on both axes.
  int& position = across ? sticks_[from].across : sticks_[from].down;
  const int leaning = lean(value);
  // Motion within the same zone ends here, so a lean sends one press however many events it
  // produces.
  if (leaning == position) return;
  const GamepadControl back = across ? kStickLeft : kStickUp;      // leaning -1
  const GamepadControl forth = across ? kStickRight : kStickDown;  // leaning +1
  // A jump from -20000 to 20000 skips the centre: left is released first, then right is pressed.
  if (position != 0) release(position < 0 ? back : forth, from);
  position = leaning;
  if (leaning != 0) press(leaning < 0 ? back : forth, from, keys, now);
}

void SdlGamepads::repeat(KeyArrivalPort& keys, Clock::time_point now) {
  if (!held_ || now < next_repeat_) return;
  const std::optional<KeyPress>& key = map_.key_of(held_->second);
  if (key) keys.key_arrival(*key);
  // One repeat however late the window looked: a stalled window must not send a burst.
  next_repeat_ += std::chrono::duration_cast<Clock::duration>(kTypematicPeriod);
  // Adding a period to the due time keeps the rhythm: due at 500 ms and served at 510, the next is
  // due at 591.74. Served at 700, that time has passed, so it becomes 791.74.
  if (next_repeat_ <= now) next_repeat_ = now + kTypematicPeriod;
}

std::optional<SdlGamepads::Clock::time_point> SdlGamepads::next_repeat() const {
  if (!held_) return std::nullopt;
  return next_repeat_;
}

}  // namespace lh
