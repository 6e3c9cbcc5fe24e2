#include <gtest/gtest.h>

#include "backends/window/renderer_choice.h"

namespace lh {
namespace {

TEST(RendererChoice, TellsSoftwareRasterisersFromGraphicsCards) {
  struct Case {
    const char* gl_renderer;
    bool software;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},  // Mesa on Xvfb, VMs without 3D
      {"softpipe", true},
      {"Software Rasterizer", true},  // Mesa's classic swrast
      {"Mesa X11 swrast", true},
      {"Apple Software Renderer", true},
      {"GDI Generic", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      // Radeon's driver names the LLVM it compiles shaders with: still a graphics card.
      {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"virgl (NVIDIA GeForce GTX 1080)", false},  // a VM drawing on the host's card
      {"SVGA3D; build: RELEASE;  LLVM;", false},   // VMware's, drawing on the host's card
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gl_renderer);
    EXPECT_EQ(is_software_gl_renderer(c.gl_renderer), c.software);
  }
}

TEST(RendererChoice, ReadsLibglAlwaysSoftwareAsMesaDoes) {
  EXPECT_FALSE(software_gl_requested(nullptr));
  for (const char* yes : {"1", "true", "TRUE", "yes"}) {
    SCOPED_TRACE(yes);
    EXPECT_TRUE(software_gl_requested(yes));
  }
  for (const char* no : {"", "0", "false", "no", "2"}) {
    SCOPED_TRACE(no);
    EXPECT_FALSE(software_gl_requested(no));
  }
}

}  // namespace
}  // namespace lh
