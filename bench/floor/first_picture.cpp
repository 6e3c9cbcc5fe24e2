// Watches an X display from outside for a window of a given name and reports the
// moment the first picture that is not all black is on it, so that the window
// benchmark times a program's start-up without any help from the program itself.
//
// usage: lh_first_picture NAME [TIMEOUT_SECONDS]
//   Prints the wall-clock time (seconds since the epoch, with nanoseconds) at which
//   the window named NAME first showed a pixel that is not black. Status 1 on timeout.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <thread>

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(1);  // far finer than a timer tick
constexpr int kSampleStep = 4;  // every 4th pixel of every 4th row: a title is never that sparse

// A window is looked at before it is mapped, and may vanish: its errors are expected.
int ignore_error(Display* /*display*/, XErrorEvent* /*error*/) {
  return 0;
}

Window find_window(Display* display, Window top, std::string_view name) {
  char* title = nullptr;
  if (XFetchName(display, top, &title) != 0 && title != nullptr) {
    const bool match = name == title;
    XFree(title);
    if (match) return top;
  }
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, top, &root, &parent, &children, &count) == 0) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i)
    found = find_window(display, children[i], name);
  if (children != nullptr) XFree(children);
  return found;
}

bool shows_a_picture(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0 ||
      attributes.map_state != IsViewable) {
    return false;
  }
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool lit = false;
  for (int y = 0; y < attributes.height && !lit; y += kSampleStep) {
    for (int x = 0; x < attributes.width && !lit; x += kSampleStep) {
      lit = (XGetPixel(image, x, y) & 0xFFFFFFu) != 0;
    }
  }
  XDestroyImage(image);
  return lit;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: lh_first_picture NAME [TIMEOUT_SECONDS]\n");
    return 2;
  }
  const std::string_view name = argv[1];
  const double timeout_s = argc > 2 ? std::atof(argv[2]) : 10.0;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "lh_first_picture: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(&ignore_error);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
  while (std::chrono::steady_clock::now() < give_up) {
    // Looked for afresh each time: SDL may replace the window it first made.
    const Window window = find_window(display, DefaultRootWindow(display), name);
    if (window != 0 && shows_a_picture(display, window)) {
      std::timespec now{};
      std::timespec_get(&now, TIME_UTC);
      std::printf("%lld.%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
      XCloseDisplay(display);
      return 0;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  XCloseDisplay(display);
  return 1;
}
