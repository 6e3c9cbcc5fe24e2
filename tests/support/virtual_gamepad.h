// A game controller without hardware: SDL's virtual joystick, which SDL maps as a game
// controller with the standard buttons and axes in SDL's own order.
#pragma once

#include <SDL.h>

namespace lh::test_support {

// Plugs one in; its device index, or -1 (SDL_GetError says why).
inline int attach_virtual_gamepad() {
  SDL_VirtualJoystickDesc description{};
  description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  description.naxes = SDL_CONTROLLER_AXIS_MAX;
  description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  description.name = "virtual pad";
  return SDL_JoystickAttachVirtualEx(&description);
}

}  // namespace lh::test_support
