// Feeds arbitrary bytes to the demo reader. It must either refuse them with a
// DemoError or read a demo, and a demo it reads must write back as the very same
// bytes: each demo has only one way of being written, so nothing can be read as
// something else than what it says. A session cut short (no end line after its last
// whole line) writes back as those bytes with the end line it was read with.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/demo/demo_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  try {
    const lh::Demo demo = lh::read_demo(input);
    const bool cut_short = demo.cut_short_after_line != 0;
    std::string expected(input);
    if (cut_short) expected += lh::demo_end_line(demo.end_tick);
    if (lh::write_demo(demo) != expected) std::abort();
  } catch (const lh::DemoError& error) {
    if (std::string_view(error.what()).find('\n') != std::string_view::npos) {
      std::abort();  // a refusal is one line
    }
  }
  return 0;
}
