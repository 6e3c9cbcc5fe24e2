#include "backends/window/renderer_choice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace lh {

namespace {

// Words in GL_RENDERER strings of rasterisers that run on the processor, lower case.
constexpr std::array<std::string_view, 6> kSoftwareRendererWords{
    "llvmpipe",                 // Mesa's LLVM rasteriser, one thread per core
    "softpipe",                 // Mesa's reference rasteriser
    "swrast",                   // Mesa's classic and Gallium software drivers
    "software rasterizer",      // Mesa's classic swrast reports itself so
    "apple software renderer",  // macOS without a GPU
    "gdi generic",              // Windows' own GL 1.1 without a vendor driver
};

std::string lower_case(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

bool is_software_gl_renderer(std::string_view gl_renderer) {
  const std::string lower = lower_case(gl_renderer);
  return std::any_of(kSoftwareRendererWords.begin(), kSoftwareRendererWords.end(),
                     [&lower](std::string_view word) { return lower.find(word) != lower.npos; });
}

bool software_gl_requested(const char* libgl_always_software) {
  if (libgl_always_software == nullptr) return false;
  const std::string value = lower_case(libgl_always_software);
  return value == "1" || value == "true" || value == "yes";
}

}  // namespace lh
