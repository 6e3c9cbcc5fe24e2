// The game's window: shows published pictures at 4:3, crisp at any size, letterboxed
// or pillarboxed in black, sharp on HiDPI displays, and switches to and from full
// screen. Main thread only.
//
// On the GL path (a graphics card) each picture is enlarged by a whole number with
// hard pixel edges, straight into a streaming texture, which the card then scales
// smoothly into the window: one texture upload and one draw per picture. (Enlarging
// on the GPU through a render target costs a second pass, which on a software GL, as
// in a virtual machine, makes showing a picture half as costly again.)
//
// On the software path (where GL would itself run in software, renderer_choice.h)
// there is no renderer: the picture is scaled once, on the processor, straight into
// the window's own pixels (picture_scaler.h), bars included, and those are shown.
// The CRT look is drawn that way on both paths.
//
// A paused game is shown dimmed with the word PAUSED (picture_paused.h); the
// picture published by the game is never changed.
#pragma once

#include <SDL_render.h>
#include <SDL_video.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "backends/window/picture_colours.h"
#include "backends/window/picture_scaler.h"
#include "backends/window/renderer_choice.h"
#include "backends/window/sdl_scaling.h"

namespace lh {

// How the window starts and draws.
struct WindowSetup {
  RendererChoice renderer = RendererChoice::automatic;
  bool fullscreen = false;
  std::optional<PixelSize> size;  // none: four fifths of the desktop at 4:3
  Scaling scaling = Scaling::sharp;
};

class SdlVideo {
 public:
  using Clock = std::chrono::steady_clock;

  // Opens the window with its renderer on the path chosen, or returns null with the
  // reason in `error` (no display, no renderer). Initialises SDL's video on the way.
  static std::unique_ptr<SdlVideo> open(const WindowSetup& setup, std::string& error);
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  // Draws the picture and presents it (waiting for the display's refresh where the
  // renderer has vsync), unless the same picture is on screen already and the window
  // has not changed: the closing box, say, publishes an unchanged picture at every
  // tick. Nothing is drawn while the window is minimised.
  void present(const Picture& picture, bool window_changed);
  // How many pictures reached the screen so far.
  long presented_pictures() const { return presented_pictures_; }
  // The renderer lost its textures (device or target reset): make them again.
  void recreate_textures();
  void toggle_fullscreen();
  // After the window's size changed: one larger than the largest display, or than the
  // renderer can draw into, is made smaller again.
  void keep_within_limits();
  bool minimised() const;
  // The window's own icon (the desktop entry has its own): `size` x `size` pixels of
  // 8-bit red, green and blue.
  void set_icon(int size, const std::uint8_t* rgb);
  // The window's title says whether the game is paused, and the picture on show is
  // drawn again in the paused look, or without it.
  void show_paused(bool paused);
  // Whether pictures are written into the window's own pixels (the software path).
  bool on_software_path() const { return renderer_ == nullptr; }
  // The title tells `note` for `how_long` (a screenshot saved, say).
  void show_note(const std::string& note, Clock::duration how_long, Clock::time_point now);
  // Takes a note out of the title once its time is over; when that will be, while
  // one shows.
  void update_title(Clock::time_point now);
  std::optional<Clock::time_point> title_deadline() const;

 private:
  SdlVideo() = default;
  // The texture for pictures enlarged by `factor` (made anew when the factor changes);
  // null if the renderer cannot make it.
  SDL_Texture* enlarged_texture(int factor);
  // The texture the size of the renderer's output, for pictures drawn by the scaler.
  SDL_Texture* full_texture(PixelSize output);
  void fill_bars(PixelSize output, const PixelRect& area);
  // colours_ into the window, each path its way; false if nothing could be shown.
  bool draw_into_surface();
  bool draw_with_renderer();
  void set_title();
  // The window is no larger than largest_window_, its pixels no more than
  // largest_target_.
  bool within_limits() const;

  SDL_Window* window_ = nullptr;      // the one window
  SDL_Renderer* renderer_ = nullptr;  // the GL path's, with vsync where the system offers
                                      // it; none on the software path
  SDL_Texture* enlarged_ = nullptr;   // the latest picture, enlarged by a whole number
  int enlarged_factor_ = 0;           // the factor enlarged_ was made for
  SDL_Texture* full_ = nullptr;       // the latest picture as the scaler drew it ..
  PixelSize full_size_;               // .. at this size
  SDL_Surface* staging_ = nullptr;    // the scaler's pixels for a window surface whose
                                      // format is not 32-bit RGB (converted when shown)
  PictureColours colours_{};          // the picture to show, in its colours
  PictureScaler scaler_;              // draws them at the window's size
  int largest_factor_ = 1;            // the largest the renderer's texture size allows
  PixelSize windowed_size_;           // the window's size before it went full screen
  PixelSize largest_window_;          // the largest display, at most largest_target_
  PixelSize largest_target_;          // the largest the renderer says it can draw into
  Picture shown_;                     // the picture presented last ..
  bool shown_valid_ = false;          // .. once there is one
  long presented_pictures_ = 0;       // pictures presented since the window opened
  Scaling scaling_ = Scaling::sharp;  // how pictures are enlarged
  bool paused_ = false;               // the title says so
  std::string note_;                  // said in the title until note_until_
  Clock::time_point note_until_{};
};

}  // namespace lh
