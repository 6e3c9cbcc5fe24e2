// Chooses how the window's pictures reach the screen on the path the choice asks for.
// Automatic: the software path where OpenGL could only run in software, found out as
// cheaply as the system allows, the GL path everywhere else.
#pragma once

#include <SDL_render.h>
#include <SDL_video.h>

#include "backends/window/renderer_choice.h"

namespace lh {

// The GL path draws through `renderer`; the software path (`software`, no renderer)
// writes the window's own pixels, its surface. Neither, with SDL's error set, when
// the window can be drawn on neither way.
struct WindowPath {
  SDL_Renderer* renderer = nullptr;
  bool software = false;
};

WindowPath open_window_path(SDL_Window* window, RendererChoice choice);

}  // namespace lh
