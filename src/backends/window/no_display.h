// Why the window could not open, said in the player's terms rather than as the list of
// SDL's video drivers that failed.
#pragma once

#include <string>
#include <string_view>

namespace lh {

// From the environment the game started in (null for an unset variable) and SDL's
// own message: no DISPLAY or WAYLAND_DISPLAY set at all; or the display they name
// could not be opened; or, when the player chose a driver with SDL_VIDEODRIVER, what
// SDL said of it.
std::string no_display_reason(const char* video_driver, const char* display,
                              const char* wayland_display, std::string_view sdl_error);

}  // namespace lh
