// Without a window the player learns which case it is: nothing set, or what is set
// could not be opened.
#include <gtest/gtest.h>

#include "backends/window/no_display.h"

namespace lh {
namespace {

TEST(NoDisplayReason, SaysWhichCaseItIs) {
  struct Case {
    const char* driver;
    const char* display;
    const char* wayland;
    const char* reason;
  };
  // Null and the empty string both count as unset. A named driver outranks the displays: with x11
  // and :7 the reason quotes the driver, not the display.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "no display: neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"", "", "", "no display: neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {nullptr, ":7", nullptr, "the X display \":7\" could not be opened"},
      {nullptr, nullptr, "wayland-1", "the Wayland display \"wayland-1\" could not be opened"},
      {nullptr, ":7", "wayland-1",
       "the X display \":7\" could not be opened, nor the Wayland display \"wayland-1\""},
      {"x11", ":7", nullptr, "SDL_VIDEODRIVER=x11: x11 not available"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // The fourth argument is the error text. It appears in the reason only in the x11 row, after
    // the driver's name; the rows without a driver must leave their text out.
    EXPECT_EQ(
        no_display_reason(c.driver, c.display, c.wayland,
                          c.driver != nullptr && *c.driver != '\0' ? "x11 not available"
                                                                   : "x11,KMSDRM not available"),
        c.reason);
  }
}

}  // namespace
}  // namespace lh
