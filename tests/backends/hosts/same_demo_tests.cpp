// One timeline of a player's inputs, played through the window's host of the live core
// and through the page's, gives the same demo file, byte for byte, and the one that the
// live core's rules say: each key press or repeat an arrival of its own, the pause rule,
// a quit as an arrival after the keys before it.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/demo/demo_file.h"
#include "backends/web/web_backend.h"
#include "backends/window/sdl_backend.h"
#include "backends/window/sdl_session.h"
#include "platform/pc_timer.h"
#include "platform/platform.h"

namespace lh {
namespace {

using namespace std::chrono_literals;

const GameClock::Duration kTick{
    static_cast<GameClock::Duration::rep>(clock_tick_start_nanoseconds(1))};

// What the player does, in order. `tick`: the game's idles go on until the clock has
// moved once, taking everything reported before.
enum class Do {
  left,         // the keypad's 4 (Num Lock off)
  left_repeat,  // its automatic repeat, held down
  right,        // the keypad's 6
  space,
  shift,        // left Shift alone
  pause_key,
  out_of_sight,  // the window loses the focus; the tab is hidden
  close,         // the window's close button; the page asks the game to end
  tick,
};

// The inputs a host reports, as the demo file has them.
struct Kept final : InputLog {
  void record(const TimedInput& input) override { inputs.push_back(input); }
  std::vector<TimedInput> inputs;
};

std::string demo_text(const Kept& kept, std::uint64_t end_tick) {
  Demo demo;
  demo.start_tick = clock_ticks_in(43200, 1);  // 12:00:00
  demo.events = kept.inputs;
  demo.end_tick = end_tick;
  return write_demo(demo);
}

// The lines of a demo between its header (four lines) and its end line.
std::string event_lines(const std::string& demo) {
  std::size_t start = 0;
  for (int line = 0; line < 4; ++line) start = demo.find('\n', start) + 1;
  return demo.substr(start, demo.rfind("end ") - start);
}

// The game's side: idles until the clock has moved once, and runs the quit.
template <typename Backend>
struct Game {
  explicit Game(Backend& host) : backend(host), platform(host) {
    backend.core().record_to(kept);
    backend.core().set_quit_action([this] { platform.traps.end_program(0); });
  }
  void until_the_clock_moves() {
    const std::uint64_t before = backend.ticks();
    while (backend.ticks() == before) platform.clock.idle();
  }
  Backend& backend;
  Platform platform;
  Kept kept;
};

SDL_KeyboardEvent sdl_key(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod, bool repeat) {
  SDL_KeyboardEvent event{};
  event.type = SDL_KEYDOWN;
  event.repeat = repeat ? 1 : 0;
  event.keysym.scancode = scancode;
  event.keysym.sym = sym;
  event.keysym.mod = mod;
  return event;
}

std::string window_demo(const std::vector<Do>& timeline) {
  GameClock::Instant now = GameClock::Instant{} + 1000h;  // this thread's alone
  PictureExchange pictures;
  SdlBackend backend(pictures, {},
                     {.now = [&now] { return now; }, .start_of_day = 12h, .sound = false});
  Game game(backend);
  const KeyboardMap keyboard;
  const auto key = [&](SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod, bool repeat = false) {
    report_key(sdl_key(scancode, sym, mod, repeat), keyboard, backend);
  };
  try {
    for (const Do step : timeline) {
      switch (step) {
        case Do::left:
        case Do::left_repeat:
          key(SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE, step == Do::left_repeat);
          break;
        case Do::right:
          key(SDL_SCANCODE_KP_6, SDLK_KP_6, KMOD_NONE);
          break;
        case Do::space:
          key(SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE);
          break;
        case Do::shift:
          key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);
          break;
        case Do::pause_key:
          key(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE);
          break;
        case Do::out_of_sight:
          backend.pause();
          break;
        case Do::close:
          backend.request_quit(QuitCause::close);
          game.until_the_clock_moves();
          break;
        case Do::tick:
          now += kTick;
          game.until_the_clock_moves();
          break;
      }
    }
  } catch (const ProgramEnd&) {
  }
  return demo_text(game.kept, backend.ticks());
}

// A page whose happenings are all there before the game looks, on a clock the test moves.
class Page final : public WebPage {
 public:
  void show(const std::uint8_t* /*rgba*/) override {}
  void play(std::uint64_t /*first_sample*/, const std::int16_t* /*samples*/,
            std::size_t /*count*/, std::optional<double> /*now_sample*/) override {}
  std::optional<PageEvent> next_event() override {
    if (events.empty()) return std::nullopt;
    PageEvent event = events.front();
    events.pop_front();
    return event;
  }
  void wait(std::chrono::nanoseconds timeout) override {
    if (timeout == kForever) throw std::logic_error("the page would wait for ever");
  }
  void paused_changed(bool /*paused*/) override {}
  void waiting_for_steps(std::uint64_t /*tick*/) override {}

  void key(const char* code, const char* key, bool shift_left = false, bool repeat = false) {
    PageEvent event;
    event.code = code;
    event.key = key;
    event.shift.shift_left = shift_left;
    event.repeat = repeat;
    events.push_back(event);
  }
  void happening(PageEvent::Kind kind) {
    PageEvent event;
    event.kind = kind;
    events.push_back(event);
  }

  GameClock::Instant now = GameClock::Instant{} + 1000h;
  std::deque<PageEvent> events;
};

std::string page_demo(const std::vector<Do>& timeline) {
  Page page;
  WebBackend backend(page, {.start_of_day = 12h, .now = [&page] { return page.now; }});
  Game game(backend);
  try {
    for (const Do step : timeline) {
      switch (step) {
        case Do::left:
        case Do::left_repeat:
          page.key("Numpad4", "ArrowLeft", false, step == Do::left_repeat);
          break;
        case Do::right:
          page.key("Numpad6", "ArrowRight");
          break;
        case Do::space:
          page.key("Space", " ");
          break;
        case Do::shift:
          page.key("ShiftLeft", "Shift", true);
          break;
        case Do::pause_key:
          page.key("Pause", "Pause");
          break;
        case Do::out_of_sight:
          page.happening(PageEvent::Kind::hidden);
          break;
        case Do::close:
          page.happening(PageEvent::Kind::quit);
          game.until_the_clock_moves();
          break;
        case Do::tick:
          page.now += kTick;
          game.until_the_clock_moves();
          break;
      }
    }
  } catch (const ProgramEnd&) {
  }
  return demo_text(game.kept, backend.ticks());
}

TEST(SameDemoInEveryHost, TheInputsOfATimelineAtTheirMoments) {
  using enum Do;
  const struct {
    const char* name;
    std::vector<Do> timeline;
    const char* events;  // the demo's event lines
  } rows[] = {
      {"keys apart", {tick, left, tick, right, tick}, "key 1.1 75 0 -1\nkey 2.1 77 0 -1\n"},
      {"keys together: each its own arrival",
       {tick, left, left, right, tick},
       "key 1.1 75 0 -1\nkey 1.2 75 0 -1\nkey 1.3 77 0 -1\n"},
      {"the Pause key, and the key that resumes goes nowhere else",
       {tick, pause_key, space, left, tick},
       "pause 1.0\nkey 1.1 75 0 -1\n"},
      {"out of sight pauses too",
       {tick, right, out_of_sight, left, right, tick},
       "key 1.1 77 0 -1\npause 1.1\nkey 1.2 77 0 -1\n"},
      {"Shift alone does not resume",
       {tick, pause_key, shift, space, left, tick},
       "pause 1.0\nkey 1.1 75 0 -1\n"},
      {"a held key's repeats do not resume, and arrive once it runs",
       {tick, left, pause_key, left_repeat, left_repeat, space, left_repeat, tick},
       "key 1.1 75 0 -1\npause 1.1\nkey 1.2 75 0 -1\n"},
      {"a quit after the keys before it", {tick, left, close}, "key 1.1 75 0 -1\nquit 1.2 close\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string window = window_demo(row.timeline);
    EXPECT_EQ(window, page_demo(row.timeline));
    EXPECT_EQ(event_lines(window), row.events);
  }
}

}  // namespace
}  // namespace lh
