// A Wayland display that offers no input seat (a kiosk, a headless compositor) makes
// SDL's Wayland driver crash as the video starts. The game asks the display first,
// through a registry round trip of its own, and takes X11 instead where there is one,
// or says why there is no window.
#pragma once

#include <string>
#include <string_view>

namespace lh {

enum class WaylandSeat {
  absent,   // no Wayland display to connect to
  offered,  // the display has at least one wl_seat
  missing,  // the display answers but offers no wl_seat
};

// Connects to the Wayland display SDL would use (WAYLAND_DISPLAY, or wayland-0 in
// XDG_RUNTIME_DIR), lists its globals in one round trip and disconnects.
WaylandSeat probe_wayland_seat();

// What to do about the video drivers SDL would try in order (SDL_VIDEODRIVER's
// comma-separated list): leave them ("" and ""), use only `drivers`, or fail with
// `error`. Only a display that is asked at all and offers no seat changes anything:
// then X11 when an X display is set, else the error.
struct VideoDriverChoice {
  std::string drivers;
  std::string error;
};
VideoDriverChoice avoid_seatless_wayland(std::string_view drivers, WaylandSeat seat,
                                         bool x11_display_set);

// True when SDL would try the Wayland driver with this list.
bool tries_wayland(std::string_view drivers);

// Before SDL's video starts: probes the display when SDL would try Wayland, and sets
// SDL's video driver hint to X11 when that is needed. False, with the reason in
// `error`, when there can be no window.
bool steer_clear_of_seatless_wayland(std::string& error);

}  // namespace lh
