/*
 * Carries page operations between C++ and JavaScript: thin EM_JS imports call Module.page, and the
 * JsPage methods convert arguments and results to types those imports can pass. Pixels and samples
 * go out as views of the game's own memory, and text as zero-terminated UTF-8. An event comes back
 * through buffers that next_event lends to page_next_event, so the two must agree on kinds, flag
 * order and text size. page_wait is the one asynchronous import; the others return before the page
 * does anything else.
 */
#include "backends/web/js_page.h"

#include <emscripten.h>

#include <array>
#include <cmath>

namespace lh {

namespace {

constexpr int kTextSize = 32;  // room for a KeyboardEvent's code or key, in UTF-8

// The page's side of every call: Module.page, set by web/lunar-hopper.js.
// clang-format off
EM_JS(void, page_show, (const std::uint8_t* rgba), {
  Module.page.show(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4));
});
// now_sample is NaN on the test clock.
EM_JS(void, page_play, (double first_sample, const std::int16_t* samples, int count,
                        double now_sample), {
  Module.page.play(first_sample, HEAP16.subarray(samples >> 1, (samples >> 1) + count),
                   Number.isNaN(now_sample) ? null : now_sample);
});
// Fills code and key (UTF-8) and the flags of the oldest happening the game knows;
// returns its kind plus one, or 0 when none is waiting. A happening of a kind the game
// does not know is passed over, and the ones after it are still taken.
EM_JS(int, page_next_event, (char* code, char* key, int text_size, int* flags), {
  const kinds = ["key", "hidden", "shown", "steps", "quit"];
  for (let event = Module.page.nextEvent(); event; event = Module.page.nextEvent()) {
    // The list keeps the order of PageEvent::Kind, because next_event casts the number back:
    // "steps" is at index 3, returns 4 and becomes Kind::steps (3). An unknown kind gives -1 + 1 =
    // 0.
    const kind = kinds.indexOf(event.kind) + 1;
    if (kind === 0) continue;
    // At most text_size bytes are written, the closing zero among them, so a longer name is cut to
    // fit. A missing code or key becomes an empty string.
    stringToUTF8(event.code || "", code, text_size);
    stringToUTF8(event.key || "", key, text_size);
    const names = ["shiftLeft", "shiftRight", "ctrl", "alt", "numLock", "capsLock", "repeat"];
    // HEAP32 is indexed in four-byte ints, so the byte address is shifted right by two. The slots
    // follow the order of names, which must match Flag; steps goes into slot 7, just after them.
    for (let i = 0; i < names.length; ++i) HEAP32[(flags >> 2) + i] = event[names[i]] ? 1 : 0;
    HEAP32[(flags >> 2) + names.length] = event.steps || 0;
    return kind;
  }
  return 0;
});
EM_ASYNC_JS(void, page_wait, (double milliseconds), {
  await Module.page.wait(milliseconds);
});
EM_JS(void, page_paused_changed, (int paused), { Module.page.pausedChanged(paused !== 0); });
EM_JS(void, page_waiting_for_steps, (double tick), { Module.page.waitingForSteps(tick); });
EM_JS(double, page_start_of_day_ms, (), { return Module.page.startOfDayMilliseconds(); });
EM_JS(int, page_test_clock, (), { return Module.page.testClock ? 1 : 0; });
EM_JS(int, page_arrows_as_keypad, (), { return Module.page.arrowsAsKeypad ? 1 : 0; });
EM_JS(void, page_ended, (int status), { Module.page.ended(status); });
EM_JS(void, page_record, (const char* lines), { Module.page.record(UTF8ToString(lines)); });
EM_JS(void, page_demo_refused, (const char* reason), {
  Module.page.demoRefused(UTF8ToString(reason));
});
// The page's list of best runs in the list file's format ("" when none is kept yet):
// its size in UTF-8, then the text itself.
EM_JS(int, page_best_runs_size, (), { return lengthBytesUTF8(Module.page.bestRuns.list()) + 1; });
EM_JS(void, page_best_runs_copy, (char* text, int size), {
  stringToUTF8(Module.page.bestRuns.list(), text, size);
});
EM_JS(int, page_has_best_run_demo, (const char* name), {
  return Module.page.bestRuns.hasDemo(UTF8ToString(name)) ? 1 : 0;
});
EM_JS(void, page_keep_best_run, (const char* list, const char* name, const char* demo,
                                 const char* dropped), {
  Module.page.bestRuns.keep(UTF8ToString(list), UTF8ToString(name), UTF8ToString(demo),
                            UTF8ToString(dropped));
});
// clang-format on

// Where page_next_event puts each flag.
enum Flag : std::size_t {
  kFlagShiftLeft,
  kFlagShiftRight,
  kFlagCtrl,
  kFlagAlt,
  kFlagNumLock,
  kFlagCapsLock,
  kFlagRepeat,
  kFlagSteps,
};

}  // namespace

void JsPage::show(const std::uint8_t* rgba) {
  page_show(rgba);
}

void JsPage::play(std::uint64_t first_sample, const std::int16_t* samples, std::size_t count,
                  std::optional<double> now_sample) {
  // NaN stands for an absent now_sample, since the import takes a plain double; the JavaScript
  // side turns it into null. A null samples with count 0, as WebBackend passes during silence,
  // becomes an empty array.
  page_play(static_cast<double>(first_sample), samples, static_cast<int>(count),
            now_sample.value_or(NAN));
}

std::optional<PageEvent> JsPage::next_event() {
  std::array<char, kTextSize> code{};
  std::array<char, kTextSize> key{};
  std::array<int, kFlagSteps + 1> flags{};
  const int kind = page_next_event(code.data(), key.data(), kTextSize, flags.data());
  if (kind == 0) return std::nullopt;
  PageEvent event;
  event.kind = static_cast<PageEvent::Kind>(kind - 1);
  // Assigning from the buffer copies the text up to its zero, so the event does not depend on
  // these local arrays.
  event.code = code.data();
  event.key = key.data();
  event.shift = {.shift_left = flags[kFlagShiftLeft] != 0,
                 .shift_right = flags[kFlagShiftRight] != 0,
                 .ctrl = flags[kFlagCtrl] != 0,
                 .alt = flags[kFlagAlt] != 0,
                 .num_lock = flags[kFlagNumLock] != 0,
                 .caps_lock = flags[kFlagCapsLock] != 0};
  event.repeat = flags[kFlagRepeat] != 0;
  event.steps = flags[kFlagSteps];
  return event;
}

void JsPage::wait(std::chrono::nanoseconds timeout) {
  // kForever is the largest nanosecond count and would convert to a finite 9.2e12 ms, so it is
  // passed as Infinity instead. Other timeouts keep their fraction: 16,500,000 ns becomes 16.5.
  const double milliseconds =
      timeout == kForever ? INFINITY : std::chrono::duration<double, std::milli>(timeout).count();
  page_wait(milliseconds);
}

void JsPage::paused_changed(bool paused) {
  page_paused_changed(paused ? 1 : 0);
}

void JsPage::waiting_for_steps(std::uint64_t tick) {
  page_waiting_for_steps(static_cast<double>(tick));
}

std::chrono::microseconds JsPage::start_of_day() {
  // The page answers in milliseconds, possibly fractional; rounding goes to the nearest
  // microsecond, so 1234.5678 ms gives 1234568.
  return std::chrono::microseconds{std::llround(page_start_of_day_ms() * 1000.0)};
}

bool JsPage::test_clock() {
  return page_test_clock() != 0;
}

bool JsPage::arrows_as_keypad() {
  return page_arrows_as_keypad() != 0;
}

void JsPage::ended(int status) {
  page_ended(status);
}

void JsPage::record(const std::string& lines) {
  page_record(lines.c_str());
}

void JsPage::demo_refused(const std::string& reason) {
  page_demo_refused(reason.c_str());
}

std::string JsPage::best_runs() {
  // The size counts the closing zero, which the resize drops again: an empty list has size 1 and
  // ends as "". No wait lies between the two calls, so the list stays the same from measuring to
  // copying.
  std::string text(static_cast<std::size_t>(page_best_runs_size()), '\0');
  page_best_runs_copy(text.data(), static_cast<int>(text.size()));
  text.resize(text.find('\0'));
  return text;
}

bool JsPage::has_best_run_demo(const std::string& name) {
  return page_has_best_run_demo(name.c_str()) != 0;
}

void JsPage::keep_best_run(const std::string& list, const std::string& name,
                           const std::string& demo, const std::string& dropped) {
  page_keep_best_run(list.c_str(), name.c_str(), demo.c_str(), dropped.c_str());
}

}  // namespace lh
