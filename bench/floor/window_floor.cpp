// The least a window game of this kind must do: open a window as large as the game's,
// and at every PC timer tick (18.2 per second) show a new 320 x 200 picture scaled into
// it, sleeping in between. Nothing else: no game, no sound. Its CPU time and memory
// are the floor the game's are measured against.
//
// With `surface`, there is no renderer: each window pixel is written once per tick
// straight into the window's own pixels (its surface), which are then shown. That is
// the floor of the game's software path, which draws the same way.
//
// With `idle`, the window shows its first picture and then only waits for the window
// system's events: an idle window, the floor a paused game is measured against. With
// `idle sound` it also holds a sound device open and paused, as a paused game does, so
// that what SDL's own sound thread costs is counted on both sides.
//
// usage: lh_window_floor SECONDS [surface | idle [sound]]

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "platform/pc_timer.h"

namespace {

constexpr int kRasterWidth = 320;
constexpr int kRasterHeight = 200;

// The game's own start size: the largest 4 x 3 multiple in 4/5 of the usable desktop.
SDL_Point window_size() {
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  const int units = std::max(80, std::min(usable.w * 4 / 5 / 4, usable.h * 4 / 5 / 3));
  return {units * 4, units * 3};
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
  const bool idle = argc > 2 && std::string_view(argv[2]) == "idle";
  const bool surface = argc > 2 && std::string_view(argv[2]) == "surface";
  const bool sound = idle && argc > 3 && std::string_view(argv[3]) == "sound";
  if (SDL_Init(SDL_INIT_VIDEO | (sound ? SDL_INIT_AUDIO : 0u)) != 0) {
    std::fprintf(stderr, "lh_window_floor: %s\n", SDL_GetError());
    return 1;
  }
  const SDL_Point size = window_size();
  SDL_Window* window =
      SDL_CreateWindow("WINDOW FLOOR", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                       size.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (surface) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* renderer =
      window == nullptr || surface
          ? nullptr
          : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  SDL_Texture* texture = renderer == nullptr ? nullptr
                                             : SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                                 SDL_TEXTUREACCESS_STREAMING,
                                                                 kRasterWidth, kRasterHeight);
  if (surface ? window == nullptr || SDL_GetWindowSurface(window) == nullptr : texture == nullptr) {
    std::fprintf(stderr, "lh_window_floor: %s\n", SDL_GetError());
    return 1;
  }
  if (texture != nullptr) SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  SDL_AudioDeviceID device = 0;
  if (sound) {
    // The game's device: 48000 Hz, 16-bit mono, 512 frames a buffer; left paused.
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    wanted.callback = [](void*, Uint8* stream, int length) {
      std::fill(stream, stream + length, Uint8{0});
    };
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) std::fprintf(stderr, "lh_window_floor: %s\n", SDL_GetError());
  }

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto tick = std::chrono::duration<double>(lh::kClockTickSeconds);
  for (long n = 0;; ++n) {
    SDL_Event event;
    bool quit = false;
    while (SDL_PollEvent(&event) != 0) quit = quit || event.type == SDL_QUIT;
    const auto left = std::chrono::duration<double>(seconds) - (Clock::now() - start);
    if (quit || left <= std::chrono::duration<double>::zero()) break;
    if (idle && n > 0) {
      SDL_WaitEventTimeout(nullptr, static_cast<int>(left.count() * 1000) + 1);
      continue;
    }

    if (surface) {
      // Every window pixel once, as bands that move one pixel per tick.
      SDL_Surface* pixels = SDL_GetWindowSurface(window);
      if (pixels != nullptr && SDL_LockSurface(pixels) == 0) {
        for (int y = 0; y < pixels->h; ++y) {
          auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels->pixels) +
                                                       y * pixels->pitch);
          for (int x = 0; x < pixels->w; ++x) {
            row[x] = ((x / 3 + y / 3 + n) & 16) != 0 ? 0xFF55FFFFu : 0xFF000000u;
          }
        }
        SDL_UnlockSurface(pixels);
        SDL_UpdateWindowSurface(window);
      }
      std::this_thread::sleep_until(start +
                                    std::chrono::duration_cast<Clock::duration>(tick * (n + 1)));
      continue;
    }

    // A new picture: bands that move one pixel per tick.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
      for (int y = 0; y < kRasterHeight; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < kRasterWidth; ++x) {
          row[x] = ((x + y + n) & 16) != 0 ? 0xFF55FFFFu : 0xFF000000u;
        }
      }
      SDL_UnlockTexture(texture);
    }
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    const int picture_width = std::min(width, height * 4 / 3);
    const int picture_height = picture_width * 3 / 4;
    const SDL_Rect area{(width - picture_width) / 2, (height - picture_height) / 2, picture_width,
                        picture_height};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &area);
    SDL_RenderPresent(renderer);

    std::this_thread::sleep_until(start +
                                  std::chrono::duration_cast<Clock::duration>(tick * (n + 1)));
  }
  if (device != 0) SDL_CloseAudioDevice(device);
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
