// Makes the window's renderer on the path the choice asks for. Automatic: the software
// path where OpenGL could only run in software, found out as cheaply as the system
// allows, the GL path everywhere else.
#pragma once

#include <SDL_render.h>
#include <SDL_video.h>

#include "backends/window/renderer_choice.h"

namespace lh {

// The renderer, or null with SDL's error set.
SDL_Renderer* create_renderer(SDL_Window* window, RendererChoice choice);

}  // namespace lh
