// Writes the game's desktop icons (app/image/game_icon.h draws them) as PNG files.
//
// usage: lh_make_icon <output directory>   (writes lunar-hopper-<size>.png)
// The results are kept in data/icons/; run it again only when the picture changes.

#include <cstdio>
#include <exception>
#include <string>

#include "app/image/game_icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lh_make_icon <output directory>\n");
    return 2;
  }
  const std::string directory = argv[1];
  try {
    for (const int size : lh::kIconSizes) {
      const std::string path = directory + "/lunar-hopper-" + std::to_string(size) + ".png";
      lh::write_file_bytes(path, lh::encode_png(lh::game_icon(size)));
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "lh_make_icon: %s\n", error.what());
    return 1;
  }
  return 0;
}
