#include "backends/window/renderer_choice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace lh {

namespace {

struct NamedChoice {
  std::string_view name;
  RendererChoice choice;
};
constexpr std::array kNamedChoices{
    NamedChoice{"auto", RendererChoice::automatic},
    NamedChoice{"software", RendererChoice::software},
    NamedChoice{"gl", RendererChoice::gl},
};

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

std::optional<RendererChoice> parse_renderer_choice(std::string_view name) {
  for (const NamedChoice& named : kNamedChoices) {
    if (named.name == name) return named.choice;
  }
  return std::nullopt;
}

std::string renderer_choice_names() {
  std::string names;
  for (const NamedChoice& named : kNamedChoices) {
    if (!names.empty()) names += ", ";
    names += named.name;
  }
  return names;
}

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
