#include "backends/window/sdl_video.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "backends/window/no_display.h"
#include "backends/window/picture_colours.h"
#include "backends/window/picture_paused.h"
#include "backends/window/sdl_renderer.h"
#include "backends/window/wayland_seat.h"

namespace lh {

namespace {

constexpr const char* kWindowTitle = "LUNAR HOPPER";
constexpr const char* kPausedTitle = "LUNAR HOPPER (PAUSED)";
constexpr int kMinimumWindowWidth = 320;   // the raster's own width ..
constexpr int kMinimumWindowHeight = 240;  // .. at 4:3
constexpr std::size_t kArgbBytes = 4;      // bytes of one 0xAARRGGBB pixel
// The largest whole enlargement: 1920 x 1200, 9 MB. Beyond it the smooth step does the
// rest; at 4K full screen that is a factor of 1.5, still crisp.
constexpr int kLargestPrescale = 6;

// The window's size when the displays' sizes cannot be read: 4 x 4K, the 8K of the
// largest displays made.
constexpr PixelSize kLargestWindowFallback = {7680, 4320};

// The largest display's full size: no window of the game needs to be larger. Beyond it
// a software renderer spends cores and hundreds of megabytes on every picture, and
// near 32767 x 32767 it crashes.
PixelSize largest_display() {
  PixelSize largest;
  for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) != 0) continue;
    largest.width = std::max(largest.width, bounds.w);
    largest.height = std::max(largest.height, bounds.h);
  }
  if (largest.width <= 0 || largest.height <= 0) return kLargestWindowFallback;
  return largest;
}

// The usable part of the first display (without panels and docks), or its whole mode.
PixelSize usable_desktop() {
  SDL_Rect bounds{};
  if (SDL_GetDisplayUsableBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
    return {bounds.w, bounds.h};
  }
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
    return {mode.w, mode.h};
  }
  return {kScreenWidth * 4, kScreenHeight * 4 * 6 / 5};
}

}  // namespace

std::unique_ptr<SdlVideo> SdlVideo::open(const WindowSetup& setup, std::string& error) {
  // Only real displays: without one SDL would fall back to its invisible offscreen
  // driver and the game would run unseen. SDL_VIDEODRIVER still chooses, when set.
  // Wayland needs the session's runtime directory; without it the attempt could only
  // fail, and its library would say so on standard error.
  const bool wayland_possible = std::getenv("XDG_RUNTIME_DIR") != nullptr;
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER,
                          wayland_possible ? "x11,wayland,KMSDRM" : "x11,KMSDRM", SDL_HINT_DEFAULT);
  // SIGINT and SIGTERM are the session's: it turns them into the game's own quit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Full screen stays up when another window takes the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_APP_NAME, "Lunar Hopper");
  if (!steer_clear_of_seatless_wayland(error)) return nullptr;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = no_display_reason(std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"),
                              std::getenv("WAYLAND_DISPLAY"), SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<SdlVideo> video(new SdlVideo);
  video->scaling_ = setup.scaling;
  // A size beyond the largest display is made smaller at once, as a window made larger
  // later is: in full screen too, where without a window manager the window would keep
  // it and the renderer size its buffers by it.
  const PixelSize display = largest_display();
  PixelSize size = setup.size ? *setup.size : initial_window_size(usable_desktop());
  size = {std::min(size.width, display.width), std::min(size.height, display.height)};
  // Full screen from the start: the window manager learns it before the window shows,
  // and the window's own size is kept for leaving full screen.
  const Uint32 full = setup.fullscreen ? Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP} : Uint32{0};
  video->window_ =
      SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                       size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | full);
  if (setup.fullscreen) video->windowed_size_ = size;
  if (video->window_ == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(video->window_, kMinimumWindowWidth, kMinimumWindowHeight);
  const WindowPath path = open_window_path(video->window_, setup.renderer);
  if (path.renderer == nullptr && !path.software) {
    error = SDL_GetError();
    return nullptr;
  }
  video->renderer_ = path.renderer;
  video->largest_target_ = kLargestWindowFallback;
  SDL_RendererInfo info{};
  if (video->renderer_ == nullptr) {
    video->largest_factor_ = kLargestPrescale;
  } else if (SDL_GetRendererInfo(video->renderer_, &info) == 0 && info.max_texture_width > 0 &&
             info.max_texture_height > 0) {
    video->largest_factor_ = std::max(1, std::min(info.max_texture_width / kScreenWidth,
                                                  info.max_texture_height / kScreenHeight));
    video->largest_target_ = {info.max_texture_width, info.max_texture_height};
  } else {
    video->largest_factor_ = kLargestPrescale;
  }
  video->largest_window_ = {std::min(display.width, video->largest_target_.width),
                            std::min(display.height, video->largest_target_.height)};
  SDL_SetWindowMaximumSize(video->window_, video->largest_window_.width,
                           video->largest_window_.height);
  video->largest_factor_ = std::min(video->largest_factor_, kLargestPrescale);
  // Black from the first instant, before the game has drawn anything.
  if (video->renderer_ == nullptr) {
    SDL_Surface* surface = SDL_GetWindowSurface(video->window_);
    if (surface == nullptr) {
      error = SDL_GetError();
      return nullptr;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(video->window_);
    return video;
  }
  if (video->enlarged_texture(1) == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_SetRenderDrawColor(video->renderer_, 0, 0, 0, 255);
  SDL_RenderClear(video->renderer_);
  SDL_RenderPresent(video->renderer_);
  return video;
}

SdlVideo::~SdlVideo() {
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  if (full_ != nullptr) SDL_DestroyTexture(full_);
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlVideo::recreate_textures() {
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  if (full_ != nullptr) SDL_DestroyTexture(full_);
  enlarged_ = nullptr;
  enlarged_factor_ = 0;
  full_ = nullptr;
  full_size_ = {};
}

SDL_Texture* SdlVideo::full_texture(PixelSize output) {
  if (full_ != nullptr && full_size_.width == output.width && full_size_.height == output.height) {
    return full_;
  }
  if (full_ != nullptr) SDL_DestroyTexture(full_);
  full_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                            output.width, output.height);
  full_size_ = full_ == nullptr ? PixelSize{} : output;
  if (full_ != nullptr) SDL_SetTextureScaleMode(full_, SDL_ScaleModeNearest);  // shown 1:1
  return full_;
}

SDL_Texture* SdlVideo::enlarged_texture(int factor) {
  factor = std::clamp(factor, 1, largest_factor_);
  if (enlarged_ != nullptr && enlarged_factor_ == factor) return enlarged_;
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                kScreenWidth * factor, kScreenHeight * factor);
  enlarged_factor_ = enlarged_ == nullptr ? 0 : factor;
  // Pixel-perfect pictures are enlarged by whole numbers only: nearest is exact there.
  const SDL_ScaleMode mode =
      scaling_ == Scaling::pixel_perfect ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
  if (enlarged_ != nullptr) SDL_SetTextureScaleMode(enlarged_, mode);
  return enlarged_;
}

bool SdlVideo::minimised() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void SdlVideo::fill_bars(PixelSize output, const PixelRect& area) {
  // Above and below across the whole width, then left and right beside the picture
  // (pixel-perfect pictures may have bars on all four sides).
  std::array<SDL_Rect, 4> bars{};
  int count = 0;
  const int top = std::max(0, area.y);
  const int bottom = std::min(output.height, area.y + area.height);
  if (top > 0) bars[static_cast<std::size_t>(count++)] = {0, 0, output.width, top};
  if (bottom < output.height) {
    bars[static_cast<std::size_t>(count++)] = {0, bottom, output.width, output.height - bottom};
  }
  if (area.x > 0) bars[static_cast<std::size_t>(count++)] = {0, top, area.x, bottom - top};
  const int right = area.x + area.width;
  if (right < output.width) {
    bars[static_cast<std::size_t>(count++)] = {right, top, output.width - right, bottom - top};
  }
  if (count == 0) return;  // the picture covers the whole window
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderFillRects(renderer_, bars.data(), count);
}

bool SdlVideo::within_limits() const {
  PixelSize size;
  PixelSize pixels;
  SDL_GetWindowSize(window_, &size.width, &size.height);
  SDL_GetWindowSizeInPixels(window_, &pixels.width, &pixels.height);
  return size.width <= largest_window_.width && size.height <= largest_window_.height &&
         pixels.width <= largest_target_.width && pixels.height <= largest_target_.height;
}

void SdlVideo::keep_within_limits() {
  if (within_limits()) return;
  // The maximum size is a request to the window manager, and without one (or with
  // one that ignores it) anyone may make the window larger: take it back.
  PixelSize size;
  SDL_GetWindowSize(window_, &size.width, &size.height);
  SDL_SetWindowSize(window_, std::min(size.width, largest_window_.width),
                    std::min(size.height, largest_window_.height));
}

void SdlVideo::present(const Picture& picture, bool window_changed) {
  // Nothing is drawn into a window larger than the renderer can take, until it is
  // back within bounds. The window's own size is asked, not the renderer's: a
  // software renderer would make its whole frame buffer just to answer.
  if (minimised() || !within_limits()) return;
  if (!window_changed && shown_valid_ && picture == shown_) return;
  picture_to_argb(picture, colours_);
  if (paused_) show_paused_look(colours_);
  // Without a window manager anyone may resize the window at any moment: read the
  // events once more right before drawing, since the display shows the window at the
  // size it has, not the one this thread last heard of.
  SDL_PumpEvents();
  if (!within_limits()) return;
  if (!(renderer_ == nullptr ? draw_into_surface() : draw_with_renderer())) return;
  shown_ = picture;
  shown_valid_ = true;
  ++presented_pictures_;
}

bool SdlVideo::draw_into_surface() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  // X11's and Wayland's surfaces are 32-bit RGB: drawn into directly. Any other
  // format gets the picture through a surface of ours, converted by SDL.
  const Uint32 format = surface->format->format;
  const bool direct = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
  SDL_Surface* target = surface;
  if (!direct) {
    if (staging_ == nullptr || staging_->w != surface->w || staging_->h != surface->h) {
      if (staging_ != nullptr) SDL_FreeSurface(staging_);
      staging_ =
          SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
      if (staging_ == nullptr) return false;
    }
    target = staging_;
  }
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
  scaler_.draw(colours_, scaling_,
               {static_cast<std::uint32_t*>(target->pixels),
                target->pitch / static_cast<int>(kArgbBytes), {target->w, target->h}});
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (!direct && SDL_BlitSurface(staging_, nullptr, surface, nullptr) != 0) return false;
  return SDL_UpdateWindowSurface(window_) == 0;
}

bool SdlVideo::draw_with_renderer() {
  PixelSize output;
  if (SDL_GetRendererOutputSize(renderer_, &output.width, &output.height) != 0) return false;
  void* pixels = nullptr;
  int pitch_bytes = 0;
  if (scaling_ == Scaling::crt) {
    // The gaps must fall on whole window rows: the scaler draws the window's pixels,
    // which the card shows as they are.
    SDL_Texture* texture = full_texture(output);
    if (texture == nullptr || SDL_LockTexture(texture, nullptr, &pixels, &pitch_bytes) != 0) {
      return false;
    }
    scaler_.draw(colours_, scaling_,
                 {static_cast<std::uint32_t*>(pixels), pitch_bytes / static_cast<int>(kArgbBytes),
                  output});
    SDL_UnlockTexture(texture);
    SDL_RenderCopy(renderer_, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    return true;
  }
  const PixelRect area = scaled_area(scaling_, output);
  // Sharp: a whole enlargement with hard edges first; the others from the raster itself.
  const int factor = scaling_ == Scaling::sharp ? prescale_factor({area.width, area.height}) : 1;
  SDL_Texture* texture = enlarged_texture(factor);
  if (texture == nullptr || SDL_LockTexture(texture, nullptr, &pixels, &pitch_bytes) != 0) {
    return false;
  }
  enlarge_colours(colours_, enlarged_factor_, static_cast<std::uint32_t*>(pixels),
                  pitch_bytes / static_cast<int>(kArgbBytes));
  SDL_UnlockTexture(texture);
  fill_bars(output, area);
  const SDL_Rect destination{area.x, area.y, area.width, area.height};
  SDL_RenderCopy(renderer_, texture, nullptr, &destination);
  SDL_RenderPresent(renderer_);
  return true;
}

void SdlVideo::set_icon(int size, const std::uint8_t* rgb) {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgb), size, size,
                                                         24, size * 3, SDL_PIXELFORMAT_RGB24);
  if (icon == nullptr) return;  // the window manager's own icon, then
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

void SdlVideo::set_title() {
  std::string title = paused_ ? kPausedTitle : kWindowTitle;
  if (!note_.empty()) title += " - " + note_;
  SDL_SetWindowTitle(window_, title.c_str());
}

void SdlVideo::show_paused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  set_title();
  if (shown_valid_) present(Picture(shown_), true);
}

void SdlVideo::show_note(const std::string& note, Clock::duration how_long, Clock::time_point now) {
  note_ = note;
  note_until_ = now + how_long;
  set_title();
}

void SdlVideo::update_title(Clock::time_point now) {
  if (note_.empty() || now < note_until_) return;
  note_.clear();
  set_title();
}

std::optional<SdlVideo::Clock::time_point> SdlVideo::title_deadline() const {
  if (note_.empty()) return std::nullopt;
  return note_until_;
}

void SdlVideo::toggle_fullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  if (!full) {
    SDL_GetWindowSize(window_, &windowed_size_.width, &windowed_size_.height);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_SetWindowFullscreen(window_, 0);
  // Back to the window's own size: where no window manager answers the full-screen
  // request, SDL would otherwise keep believing the window as large as the desktop.
  if (windowed_size_.width > 0) {
    SDL_SetWindowSize(window_, windowed_size_.width, windowed_size_.height);
  }
}

}  // namespace lh
