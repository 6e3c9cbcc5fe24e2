// The small interface below the platform services: where time comes from and how
// to idle until it moves, which display modes exist, and (through attach) access to
// the services, so that a back end can publish pictures, feed key arrivals and pull
// samples. Two implementations: headless (tests, simulator) and the SDL window.
#pragma once

#include <array>
#include <cstdint>

namespace lh {

class Platform;

constexpr int kScreenWidth = 320;   // pixels
constexpr int kScreenHeight = 200;  // pixels

// A consistent copy of what the display shows, taken on the game thread.
struct Picture {
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};  // attributes, row-major
  std::array<std::uint8_t, 16> palette{};  // attribute -> display colour 0..15 (RGBI set)
  int mode = 0;                            // 7, 1 or 0 (0: text screen, shown black)
  int text_width = 40;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Wires the back end to the services it serves; called once by Platform.
  virtual void attach(Platform& platform) = 0;

  // The current timer tick since midnight, 0 .. kTicksPerDay - 1. Cheap, never sleeps.
  virtual std::uint32_t time_of_day_tick() = 0;

  // The game has nothing left to do until the clock moves on. The headless back end
  // advances its virtual clock by exactly one tick; the window back end publishes the
  // picture and sleeps until the next tick. Delivers no trapped events itself.
  virtual void idle() = 0;

  // Whether the display can show the mode (7, 1 or 0).
  virtual bool mode_available(int mode) const = 0;
};

}  // namespace lh
