#include "backends/window/sdl_renderer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace lh {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER, for glGetString

// The window's own pixels, written straight to the display (shared memory on X11):
// never through a GL texture behind SDL's back. Whether SDL could give them.
bool open_window_surface(SDL_Window* window) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_GetWindowSurface(window) != nullptr;
}

SDL_Renderer* create_accelerated_renderer(SDL_Window* window) {
  // Accelerated with vsync first, whatever there is next.
  for (const Uint32 flags :
       {Uint32{SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC}, Uint32{0}}) {
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags)) return renderer;
  }
  return nullptr;
}

// On X11, whether the X server offers any direct rendering to a graphics card: DRI3 or
// DRI2 (Mesa's drivers) or NV-GLX (NVIDIA's). Without any of them OpenGL can only run
// in Mesa's software rasteriser (as on Xvfb or a plain VNC server), which the game
// then need not load to find out. None where the window is not on X11.
std::optional<bool> x11_direct_rendering(SDL_Window* window) {
  SDL_SysWMinfo info{};
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  // SDL loaded Xlib itself; take the same library rather than linking a second copy.
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr) return std::nullopt;
  using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
  const auto query = reinterpret_cast<QueryExtension>(dlsym(xlib, "XQueryExtension"));
  std::optional<bool> direct;
  if (query != nullptr) {
    direct = false;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
      int opcode = 0;
      int first_event = 0;
      int first_error = 0;
      if (query(info.info.x11.display, extension, &opcode, &first_event, &first_error) != 0) {
        direct = true;
      }
    }
  }
  dlclose(xlib);
  return direct;
}

// The GL_RENDERER string of the renderer's GL context, or null where it has none.
const char* gl_renderer_name(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
    return nullptr;  // neither "opengl" nor "opengles2"
  }
  using GetString = const unsigned char* (*)(unsigned);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return nullptr;
  return reinterpret_cast<const char*>(get_string(kGlRenderer));
}

}  // namespace

WindowPath open_window_path(SDL_Window* window, RendererChoice choice) {
  const WindowPath software{nullptr, true};
  switch (choice) {
    case RendererChoice::software:
      return open_window_surface(window) ? software : WindowPath{};
    case RendererChoice::gl:
      return {create_accelerated_renderer(window), false};
    case RendererChoice::automatic:
      break;
  }
  if (software_gl_requested(std::getenv("LIBGL_ALWAYS_SOFTWARE")) ||
      x11_direct_rendering(window) == false) {
    return open_window_surface(window) ? software : WindowPath{};
  }
  // Only the GL context itself can tell: keep it on a graphics card, give it up for
  // the software path where it turns out to run on the processor.
  SDL_Renderer* renderer = create_accelerated_renderer(window);
  if (renderer == nullptr) return {};
  const char* name = gl_renderer_name(renderer);
  if (name == nullptr || !is_software_gl_renderer(name)) return {renderer, false};
  SDL_DestroyRenderer(renderer);
  if (open_window_surface(window)) return software;
  return {create_accelerated_renderer(window), false};  // no surface: GL after all
}

}  // namespace lh
