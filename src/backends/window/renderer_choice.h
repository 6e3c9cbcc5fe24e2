// Which way pictures reach the window. The GL path hands the picture to the graphics
// card, which scales it; the software path scales it on the processor into the
// window's own pixels. Where OpenGL itself runs in software (Mesa's rasterisers on a
// machine without a graphics card: virtual machines, remote desktops, CI) the GL path
// costs three times the processor time, five times the memory and a thread per core,
// for the same picture, so the game takes the software path there.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lh {

enum class RendererChoice {
  automatic,  // the GL path on a graphics card, the software path on a software GL
  software,   // always the software path
  gl,         // always the GL path (where SDL has one)
};

// Whether an OpenGL renderer string (GL_RENDERER) names a rasteriser that runs on the
// processor: Mesa's llvmpipe, softpipe and swrast, and the software fallbacks of
// other systems' GL.
bool is_software_gl_renderer(std::string_view gl_renderer);

// Whether Mesa was told to render in software (LIBGL_ALWAYS_SOFTWARE, whose value
// Mesa reads as a boolean: 1, true, yes, case aside).
bool software_gl_requested(const char* libgl_always_software);

}  // namespace lh
