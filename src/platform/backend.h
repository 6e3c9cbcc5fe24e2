// The seam between the platform services and the back ends that run them.
//
// Upward, the services see only a TimePort: the game clock and its idle points.
// Downward, a back end sees only three ports of the services: where key arrivals go,
// the playback tick machine of the note queue, and the picture to show. They are
// handed to it at each idle point on the game thread; it never reaches a service
// otherwise.
// Implementations: headless (tests, simulator), the SDL window and the browser.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace lh {

struct KeyPress;

constexpr int kScreenWidth = 320;   // pixels
constexpr int kScreenHeight = 200;  // pixels

// The display modes the game switches between; the numbers are the game's own.
enum class DisplayMode : std::uint8_t {
  text = 0,            // 80-column text at exit, shown black
  four_colour = 1,     // 320 x 200, attributes 0..3: the fallback
  sixteen_colour = 7,  // 320 x 200, attributes 0..15: the game's mode
};

// A consistent copy of what the display shows, taken on the game thread.
struct Picture {
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};  // attributes, row-major
  std::array<std::uint8_t, 16> palette{};  // attribute -> display colour 0..15 (RGBI set)
  DisplayMode mode = DisplayMode::text;
  // Equal pictures look the same: a back end shows an unchanged one only once.
  bool operator==(const Picture&) const = default;
};

// The display colour (0..15) each attribute of a picture is seen in: its palette's, or
// black throughout in the text mode, whose raster is not what the display shows.
constexpr std::array<std::uint8_t, 16> shown_palette(const Picture& picture) {
  std::array<std::uint8_t, 16> colours{};  // all black
  if (picture.mode == DisplayMode::text) return colours;
  for (std::size_t a = 0; a < colours.size(); ++a) {
    colours[a] = static_cast<std::uint8_t>(picture.palette[a] & 15u);
  }
  return colours;
}

// Keys in: where a back end hands each key press or automatic repeat (the traps).
class KeyArrivalPort {
 public:
  virtual void key_arrival(const KeyPress& key) = 0;

 protected:
  ~KeyArrivalPort() = default;
};

// Playback out: the note queue's tick machine, one playback tick (2048 timer counts)
// at a time, and the divisor it sounds (0 while the voice is silent).
class PlaybackPort {
 public:
  virtual void playback_tick() = 0;
  // `count` playback ticks in a row with nothing asked between them: what a back end
  // that makes no sound runs at each move of the clock. One by one unless the port
  // knows a quicker way.
  virtual void playback_ticks(std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) playback_tick();
  }
  virtual std::uint16_t voice_divisor() const = 0;
  // The divisor each of the next playback ticks will sound if nothing more is queued,
  // worked out without running them: what a real-time speaker renders ahead.
  virtual void preview(std::span<std::uint16_t> voices) const = 0;

 protected:
  ~PlaybackPort() = default;
};

// The picture to show: the screen as it stands.
class PicturePort {
 public:
  virtual void snapshot(Picture& picture) const = 0;

 protected:
  ~PicturePort() = default;
};

// The three ports, as a back end receives them at each idle point.
struct ServicePorts {
  KeyArrivalPort& keys;
  PlaybackPort& playback;
  const PicturePort& picture;
};

// What the services need of time: the clock and a way to wait for it to move.
class TimePort {
 public:
  // The current timer tick since midnight, 0 .. kTicksPerDay - 1. Cheap, never sleeps.
  virtual std::uint32_t time_of_day_tick() = 0;
  // The game has nothing left to do until the clock moves on. Delivers no trapped
  // events itself.
  virtual void idle() = 0;

 protected:
  ~TimePort() = default;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // The current timer tick since midnight, 0 .. kTicksPerDay - 1. Cheap, never sleeps.
  virtual std::uint32_t time_of_day_tick() = 0;

  // An idle point on the game thread: the back end may publish the picture, hand key
  // arrivals to the traps and run the playback ticks that have come, through `ports`
  // and only here (the model of time: docs/architecture.md).
  virtual void idle(const ServicePorts& ports) = 0;

  // Whether the display can show the mode.
  virtual bool mode_available(DisplayMode mode) const = 0;
};

}  // namespace lh
