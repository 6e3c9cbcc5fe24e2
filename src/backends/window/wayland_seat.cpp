/*
 * Decides, ahead of SDL's video start, whether the driver list in SDL's hint can stand. The list
 * is first searched for Wayland; only if it is there does a short-lived connection look for a seat
 * among the display's globals. A pure decision function then turns list, seat and X11 availability
 * into a choice, which the last function applies as a hint or reports as an error.
 */
#include "backends/window/wayland_seat.h"

#include <SDL.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace lh {
namespace {

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// SDL compares driver names without regard to case.
bool same_name(std::string_view a, std::string_view b) {
  // The four-iterator form also compares lengths, so a mere prefix such as "way" does not match.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return lower(x) == lower(y); });
}

void on_global(void* data, wl_registry* /*registry*/, std::uint32_t /*name*/, const char* interface,
               std::uint32_t /*version*/) {
  // Only ever set, never cleared, so the order of the globals does not matter.
  if (std::strcmp(interface, "wl_seat") == 0) *static_cast<bool*>(data) = true;
}

// Must exist though it does nothing: libwayland aborts on an event whose listener entry is null.
void on_global_remove(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

const wl_registry_listener kRegistryListener = {on_global, on_global_remove};

}  // namespace

bool tries_wayland(std::string_view drivers) {
  while (!drivers.empty()) {
    const std::size_t comma = drivers.find(',');
    // With "x11,Wayland" the first pass compares "x11", drops four characters, and the second
    // matches; without a comma, substr takes the whole rest.
    if (same_name(drivers.substr(0, comma), "wayland")) return true;
    if (comma == std::string_view::npos) break;
    drivers.remove_prefix(comma + 1);
  }
  return false;
}

WaylandSeat probe_wayland_seat() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return WaylandSeat::absent;
  bool seat = false;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &seat);
  // One round trip: the display sends every global it has before it answers.
  const bool answered = wl_display_roundtrip(display) >= 0;
  // The registry is a proxy of this connection, so it goes before the disconnect.
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  // A failed round trip proves nothing about seats, so it counts as no display and leaves the
  // drivers alone.
  if (!answered) return WaylandSeat::absent;
  return seat ? WaylandSeat::offered : WaylandSeat::missing;
}

VideoDriverChoice avoid_seatless_wayland(std::string_view drivers, WaylandSeat seat,
                                         bool x11_display_set) {
  if (seat != WaylandSeat::missing || !tries_wayland(drivers)) return {};
  if (x11_display_set) return {"x11", ""};
  return {"", "the Wayland display offers no input seat"};
}

bool steer_clear_of_seatless_wayland(std::string& error) {
  const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  // An unset hint becomes an empty list, which skips the probe.
  const std::string_view drivers = hint != nullptr ? hint : "";
  if (!tries_wayland(drivers)) return true;
  const char* display = std::getenv("DISPLAY");
  const VideoDriverChoice choice =
      avoid_seatless_wayland(drivers, probe_wayland_seat(), display != nullptr && *display != '\0');
  if (!choice.error.empty()) {
    error = choice.error;
    return false;
  }
  if (!choice.drivers.empty()) {
    // Above the player's SDL_VIDEODRIVER too: Wayland would crash.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, choice.drivers.c_str(), SDL_HINT_OVERRIDE);
  }
  return true;
}

}  // namespace lh
