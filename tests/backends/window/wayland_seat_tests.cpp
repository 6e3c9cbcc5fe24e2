// A Wayland display without an input seat is never handed to SDL: the game goes to
// X11 where an X display is set, or says why there is no window. Every other case is
// left to SDL's own choice.
#include <gtest/gtest.h>

#include "backends/window/wayland_seat.h"

namespace lh {
namespace {

TEST(SeatlessWayland, GoesToX11OrFailsOnlyWhenWaylandWouldBeTriedWithoutASeat) {
  constexpr const char* kNoSeat = "the Wayland display offers no input seat";
  struct Case {
    const char* drivers;
    WaylandSeat seat;
    bool x11_display_set;
    const char* drivers_chosen;
    const char* error;
  };
  const Case cases[] = {
      // The game's own list when a session runtime directory is set.
      {"x11,wayland,KMSDRM", WaylandSeat::missing, true, "x11", ""},
      {"x11,wayland,KMSDRM", WaylandSeat::missing, false, "", kNoSeat},
      {"x11,wayland,KMSDRM", WaylandSeat::offered, false, "", ""},
      {"x11,wayland,KMSDRM", WaylandSeat::absent, false, "", ""},
      // The player's SDL_VIDEODRIVER: compared as SDL does, without regard to case.
      {"Wayland", WaylandSeat::missing, true, "x11", ""},
      {"wayland", WaylandSeat::missing, false, "", kNoSeat},
      // Lists that never reach the Wayland driver.
      {"x11,KMSDRM", WaylandSeat::missing, false, "", ""},
      {"waylandish,x11", WaylandSeat::missing, false, "", ""},
      {"", WaylandSeat::missing, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.drivers) + (c.x11_display_set ? " with DISPLAY" : ""));
    const VideoDriverChoice choice = avoid_seatless_wayland(c.drivers, c.seat, c.x11_display_set);
    EXPECT_EQ(choice.drivers, c.drivers_chosen);
    EXPECT_EQ(choice.error, c.error);
  }
}

}  // namespace
}  // namespace lh
