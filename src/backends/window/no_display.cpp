/*
 * Picks one message from the environment settings, testing the chosen driver first, then the
 * absence of both displays, then which display was named.
 */
#include "backends/window/no_display.h"

#include "platform/text_values.h"

namespace lh {
namespace {

// A variable set to an empty string counts as unset.
bool set(const char* variable) {
  return variable != nullptr && *variable != '\0';
}

}  // namespace

std::string no_display_reason(const char* video_driver, const char* display,
                              const char* wayland_display, std::string_view sdl_error) {
  if (set(video_driver)) {
    return "SDL_VIDEODRIVER=" + std::string(video_driver) + ": " + std::string(sdl_error);
  }
  if (!set(display) && !set(wayland_display)) {
    return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
  }
  // At least one display is set by now, so without DISPLAY it must be the Wayland one.
  if (!set(display))
    return "the Wayland display " + quoted(wayland_display) + " could not be opened";
  std::string reason = "the X display " + quoted(display) + " could not be opened";
  if (set(wayland_display)) reason += ", nor the Wayland display " + quoted(wayland_display);
  return reason;
}

}  // namespace lh
