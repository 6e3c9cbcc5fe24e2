#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/key_traps.h"

namespace lh {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

constexpr int kMusic = 0;  // the music event in the delivery log

constexpr KeyPress keypad(std::uint8_t scan, std::uint8_t shift = 0) {
  return {.scan = scan, .shift = shift, .character = -1};
}
constexpr KeyPress cursor_block(std::uint8_t scan) {
  return {.scan = scan, .shift = kExtended, .character = -1};
}
constexpr KeyPress escape(std::uint8_t shift = 0) {
  return {.scan = kScanEscape, .shift = shift, .character = 27};
}
constexpr KeyPress letter(char c) {
  return {.scan = 0x15, .shift = 0, .character = static_cast<unsigned char>(c)};
}

// Traps wired as the game wires them: the cursor keys on 11..14, Escape on 15, the
// music event with threshold 2, and a failure handler. Each handler logs its trap.
class KeyTrapsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    traps.define_trap_key(15, "\x00\x01"sv);
    for (int16 trap = 11; trap <= 15; ++trap) {
      traps.set_trap_handler(trap, [this, trap] { delivered.push_back(trap); });
      traps.enable_trap(trap);
    }
    traps.set_music_handler(2, [this] { delivered.push_back(kMusic); });
    traps.set_failure_handler([this] { failures.push_back(traps.last_failure()); });
  }

  // A hit for a trap: kMusic is a low-water hit, 15 Escape, 11..14 the cursor keys.
  void hit(int trap) {
    constexpr std::array<std::uint8_t, 4> kArrowScans = {kScanUp, kScanLeft, kScanRight, kScanDown};
    if (trap == kMusic) {
      traps.mark_music_hit();
    } else if (trap == 15) {
      traps.key_arrival(escape());
    } else {
      traps.key_arrival(keypad(kArrowScans[static_cast<std::size_t>(trap - 11)]));
    }
  }

  // Polls once and returns what that poll delivered.
  std::vector<int> poll() {
    delivered.clear();
    traps.poll_events();
    return delivered;
  }

  KeyTraps traps;
  std::vector<int> delivered;  // trap numbers in the order their handlers ran
  std::vector<int> failures;   // codes seen by the failure handler
};

TEST_F(KeyTrapsTest, ABurstOfPressesBetweenTwoPollsIsOneEvent) {
  for (int i = 0; i < 3; ++i) traps.key_arrival(keypad(kScanUp));
  EXPECT_EQ(poll(), std::vector<int>{11});
  EXPECT_EQ(poll(), std::vector<int>{});
  // One press per poll: one event each time.
  for (int i = 0; i < 3; ++i) {
    traps.key_arrival(keypad(kScanUp));
    EXPECT_EQ(poll(), std::vector<int>{11});
  }
  EXPECT_EQ(traps.poll_key(), "");  // trapped keys never reach the buffer
}

// Every handler's first step polls, so all events collected at one poll are delivered
// there, nested: each queued event runs inside the one before it, and the bodies run
// last-queued first. The queue is collected music first, then keys by trap number.
TEST_F(KeyTrapsTest, AllEventsOfOnePollNestTheLastQueuedInnermost) {
  struct Case {
    const char* name;
    std::vector<int> hits;    // in arrival order; kMusic is a low-water hit
    std::vector<int> bodies;  // the order in which the handlers' bodies run
  };
  const std::vector<Case> cases = {
      {"two keys", {13, 11}, {13, 11}},
      {"a key and the music", {14, kMusic}, {14, kMusic}},
      {"three", {14, 12, kMusic}, {14, 12, kMusic}},
      {"four keys", {14, 12, 11, 13}, {14, 13, 12, 11}},
      {"the music and four keys", {15, 11, kMusic, 14}, {15, 14, 11, kMusic}},
  };
  traps.music_event_on();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const int trap : c.hits) hit(trap);
    EXPECT_EQ(poll(), c.bodies);
    EXPECT_EQ(poll(), std::vector<int>{});
  }
}

TEST_F(KeyTrapsTest, TheHeldTrapsOwnEventsWaitForALaterPoll) {
  // Up and Left at one poll: Left runs inside Up. Pressed inside Left's body, Up and
  // Left both find their traps held (Up's delivery is still under way) and wait.
  bool pressed = false;
  traps.set_trap_handler(12, [&] {
    delivered.push_back(12);
    if (pressed) return;
    pressed = true;
    traps.key_arrival(keypad(kScanUp));
    traps.key_arrival(keypad(kScanLeft));
    traps.poll_events();
  });
  traps.key_arrival(keypad(kScanUp));
  traps.key_arrival(keypad(kScanLeft));
  EXPECT_EQ(poll(), (std::vector<int>{12, 11}));
  // Requeued as the deliveries ended: Left's first, then Up's; again nested.
  EXPECT_EQ(poll(), (std::vector<int>{11, 12}));
  EXPECT_EQ(poll(), std::vector<int>{});
}

TEST_F(KeyTrapsTest, EscapeQueuedBehindTheMusicEndsTheProgramBeforeTheRefill) {
  // The refill handler's first step delivers Escape: its body never runs.
  traps.set_trap_handler(15, [this] { traps.end_program(0); });  // quit_game
  traps.music_event_on();
  traps.mark_music_hit();
  traps.key_arrival(escape());
  EXPECT_THROW(traps.poll_events(), ProgramEnd);
  EXPECT_EQ(delivered, std::vector<int>{});
}

TEST_F(KeyTrapsTest, ATrapIsHeldWhileItsHandlerRunsAndOthersNestInside) {
  std::vector<std::string> log;
  int up_runs = 0;
  traps.set_trap_handler(12, [&] { log.push_back("left"); });
  traps.set_trap_handler(11, [&] {
    log.push_back("up begins");
    if (++up_runs == 1) {
      traps.key_arrival(keypad(kScanUp));  // recorded, but trap 11 is held
      traps.poll_events();
      traps.key_arrival(keypad(kScanLeft));  // delivered inside, at the handler's next step
      traps.poll_events();
    }
    log.push_back("up ends");
  });
  traps.key_arrival(keypad(kScanUp));
  traps.poll_events();
  EXPECT_EQ(log, (std::vector<std::string>{"up begins", "left", "up ends"}));
  log.clear();
  traps.poll_events();  // the held Up, at a later poll
  EXPECT_EQ(log, (std::vector<std::string>{"up begins", "up ends"}));
  EXPECT_EQ(traps.poll_key(), "");  // the Up pressed during the handler was consumed
}

TEST_F(KeyTrapsTest, AHandlerThatSwitchesItsTrapOffLeavesItOff) {
  traps.set_trap_handler(11, [this] { traps.disable_trap(11); });
  traps.key_arrival(keypad(kScanUp));
  traps.poll_events();
  traps.key_arrival(keypad(kScanUp));
  EXPECT_EQ(traps.poll_key(), "\0H"s);  // no longer consumed
}

TEST_F(KeyTrapsTest, SwitchingOffDropsAPendingEvent) {
  // Music: a hit recorded while the event has no handler waits; switching off drops it.
  KeyTraps fresh;
  int music_runs = 0;
  fresh.music_event_on();
  EXPECT_TRUE(fresh.music_event_armed());
  fresh.mark_music_hit();
  fresh.poll_events();
  fresh.music_event_off();
  EXPECT_FALSE(fresh.music_event_armed());
  fresh.set_music_handler(2, [&] { ++music_runs; });
  fresh.music_event_on();
  fresh.poll_events();
  EXPECT_EQ(music_runs, 0);

  // A key: an event pending on a held trap is dropped by disable.
  traps.hold_trap(11);
  traps.key_arrival(keypad(kScanUp));
  EXPECT_EQ(poll(), std::vector<int>{});
  traps.disable_trap(11);
  traps.enable_trap(11);
  EXPECT_EQ(poll(), std::vector<int>{});

  // An event already queued is dropped too. Events collected while the failure
  // handler runs are queued but not delivered, so one can be switched off there.
  traps.set_failure_handler([this] {
    traps.key_arrival(keypad(kScanLeft));
    traps.key_arrival(keypad(kScanRight));
    traps.poll_events();
    traps.disable_trap(13);
  });
  traps.raise_failure(kIllegalFunctionCall);
  EXPECT_EQ(poll(), std::vector<int>{12});
}

TEST_F(KeyTrapsTest, HeldTrapsRecordAndDeliverOnceSwitchedOn) {
  traps.hold_trap(11);
  traps.key_arrival(keypad(kScanUp));
  EXPECT_EQ(poll(), std::vector<int>{});
  EXPECT_EQ(traps.poll_key(), "");  // held traps consume their keys
  traps.enable_trap(11);            // its own entry poll sees nothing yet
  EXPECT_EQ(poll(), std::vector<int>{11});

  // Off: the key is an ordinary key.
  traps.disable_trap(12);
  traps.key_arrival(keypad(kScanLeft));
  EXPECT_EQ(poll(), std::vector<int>{});
  EXPECT_EQ(traps.poll_key(), "\0K"s);
}

TEST_F(KeyTrapsTest, AnEventWaitsForItsHandler) {
  KeyTraps fresh;
  int runs = 0;
  fresh.enable_trap(11);
  fresh.key_arrival(keypad(kScanUp));
  fresh.poll_events();
  fresh.set_trap_handler(11, [&] { ++runs; });
  EXPECT_EQ(runs, 0);
  fresh.poll_events();
  EXPECT_EQ(runs, 1);
  fresh.poll_events();
  EXPECT_EQ(runs, 1);
}

TEST_F(KeyTrapsTest, NothingIsDeliveredWhileTheFailureHandlerRuns) {
  std::vector<int> seen_inside;
  traps.set_failure_handler([&] {
    EXPECT_TRUE(traps.in_failure());
    traps.key_arrival(keypad(kScanUp));
    traps.poll_events();
    traps.poll_events();
    seen_inside = delivered;
  });
  traps.raise_failure(kIllegalFunctionCall);
  EXPECT_EQ(seen_inside, std::vector<int>{});
  EXPECT_FALSE(traps.in_failure());
  EXPECT_EQ(traps.last_failure(), kIllegalFunctionCall);
  EXPECT_EQ(poll(), std::vector<int>{11});  // delivered once the handler has finished
}

TEST(KeyTrapsFailure, WithoutAHandlerAFailureIsOnlyRecorded) {
  KeyTraps traps;
  traps.enable_trap(26);
  EXPECT_EQ(traps.last_failure(), kIllegalFunctionCall);
  EXPECT_FALSE(traps.in_failure());
}

TEST_F(KeyTrapsTest, OutOfRangeArgumentsAreError5AndChangeNothing) {
  struct Case {
    const char* name;
    void (*operation)(KeyTraps&);
  };
  const std::array<Case, 12> cases{{
      {"enable 0", [](KeyTraps& t) { t.enable_trap(0); }},
      {"enable 26", [](KeyTraps& t) { t.enable_trap(26); }},
      {"disable -1", [](KeyTraps& t) { t.disable_trap(-1); }},
      {"hold 26", [](KeyTraps& t) { t.hold_trap(26); }},
      {"handler 0", [](KeyTraps& t) { t.set_trap_handler(0, [] {}); }},
      {"define 14", [](KeyTraps& t) { t.define_trap_key(14, "\x00\x1e"sv); }},
      {"define 26", [](KeyTraps& t) { t.define_trap_key(26, "\x00\x1e"sv); }},
      {"define short", [](KeyTraps& t) { t.define_trap_key(16, "\x1e"sv); }},
      {"define long", [](KeyTraps& t) { t.define_trap_key(16, "\x00\x1e\x00"sv); }},
      {"threshold 0", [](KeyTraps& t) { t.set_music_handler(0, [] {}); }},
      {"threshold 33", [](KeyTraps& t) { t.set_music_handler(33, [] {}); }},
      {"threshold -2", [](KeyTraps& t) { t.set_music_handler(-2, [] {}); }},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    failures.clear();
    c.operation(traps);
    EXPECT_EQ(failures, std::vector<int>{kIllegalFunctionCall});
  }
  // Nothing changed: the threshold, the music handler, trap 16's key and the traps.
  EXPECT_EQ(traps.music_threshold(), 2);
  traps.music_event_on();
  traps.mark_music_hit();
  EXPECT_EQ(poll(), std::vector<int>{kMusic});
  traps.enable_trap(16);
  traps.key_arrival(letter('a'));
  EXPECT_EQ(traps.poll_key(), "a");
  traps.key_arrival(keypad(kScanUp));
  EXPECT_EQ(poll(), std::vector<int>{11});
}

TEST_F(KeyTrapsTest, EscapeMatchesTrap15OnlyWithoutShiftOrLockState) {
  struct Case {
    const char* name;
    std::uint8_t shift;
    bool trapped;
  };
  const std::array<Case, 9> cases{{
      {"plain", 0, true},
      {"scroll lock (not part of a key)", kScrollLock, true},
      {"num lock", kNumLock, false},
      {"caps lock", kCapsLock, false},
      {"right shift", kShiftRight, false},
      {"left shift", kShiftLeft, false},
      {"ctrl", kCtrl, false},
      {"alt", kAlt, false},
      {"num lock and scroll lock", kNumLock | kScrollLock, false},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    traps.key_arrival(escape(c.shift));
    EXPECT_EQ(poll(), c.trapped ? std::vector<int>{15} : std::vector<int>{});
    EXPECT_EQ(traps.poll_key(), c.trapped ? "" : "\x1b");
  }
}

TEST_F(KeyTrapsTest, EitherShiftMatchesAShiftedUserKey) {
  constexpr std::uint8_t kScanA = 0x1e;
  traps.define_trap_key(16, "\x02\x1e"sv);  // left Shift + A
  traps.set_trap_handler(16, [this] { delivered.push_back(16); });
  traps.enable_trap(16);
  for (const std::uint8_t shift :
       {kShiftLeft, kShiftRight, std::uint8_t{kShiftLeft | kShiftRight}}) {
    SCOPED_TRACE(static_cast<int>(shift));
    traps.key_arrival({.scan = kScanA, .shift = shift, .character = 'A'});
    EXPECT_EQ(poll(), std::vector<int>{16});
  }
  traps.key_arrival({.scan = kScanA, .shift = 0, .character = 'a'});
  traps.key_arrival({.scan = kScanA, .shift = kShiftLeft | kCtrl, .character = 1});
  EXPECT_EQ(poll(), std::vector<int>{});
  EXPECT_EQ(traps.poll_key(), "a");
  EXPECT_EQ(traps.poll_key(), "\x01");
}

TEST_F(KeyTrapsTest, BuiltInKeysIgnoreShiftButNotTheCursorBlock) {
  for (const int16 trap : {int16{1}, int16{10}}) {
    traps.set_trap_handler(trap, [this, trap] { delivered.push_back(trap); });
    traps.enable_trap(trap);
  }
  struct Case {
    const char* name;
    KeyPress key;
    int trap;              // 0: not trapped
    std::string buffered;  // what poll_key reads then
  };
  const std::array<Case, 11> cases{{
      {"keypad up", keypad(kScanUp), 11, ""},
      {"keypad up, num lock", keypad(kScanUp, kNumLock), 11, ""},
      {"keypad up, shift", keypad(kScanUp, kShiftRight), 11, ""},
      {"keypad left, ctrl", keypad(kScanLeft, kCtrl), 12, ""},
      {"keypad right", keypad(kScanRight), 13, ""},
      {"keypad down, alt", keypad(kScanDown, kAlt), 14, ""},
      {"cursor block up", cursor_block(kScanUp), 0, "\0H"s},
      {"cursor block down", cursor_block(kScanDown), 0, "\0P"s},
      {"F1", keypad(kScanF1), 1, ""},
      {"F10, caps lock", keypad(kScanF10, kCapsLock), 10, ""},
      {"F2, trap off", keypad(kScanF1 + 1), 0, "\0<"s},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    traps.key_arrival(c.key);
    EXPECT_EQ(poll(), c.trap == 0 ? std::vector<int>{} : std::vector<int>{c.trap});
    EXPECT_EQ(traps.poll_key(), c.buffered);
    EXPECT_EQ(traps.poll_key(), "");
  }
}

TEST(KeyTrapsKeyboard, PollKeyReadsCharactersOrZeroAndScanInArrivalOrder) {
  KeyTraps traps;
  EXPECT_EQ(traps.poll_key(), "");
  traps.key_arrival(letter('Y'));
  traps.key_arrival({.scan = 0x1c, .shift = 0, .character = 13});
  traps.key_arrival(keypad(kScanUp));  // no trap on: an ordinary key
  traps.key_arrival(cursor_block(kScanRight));
  traps.key_arrival(escape(kNumLock));
  traps.key_arrival({.scan = 0x10, .shift = kAlt, .character = -1});  // Alt+Q
  EXPECT_EQ(traps.poll_key(), "Y");
  EXPECT_EQ(traps.poll_key(), "\r");
  EXPECT_EQ(traps.poll_key(), "\0H"s);
  EXPECT_EQ(traps.poll_key(), "\0M"s);
  EXPECT_EQ(traps.poll_key(), "\x1b");
  EXPECT_EQ(traps.poll_key(), "\0\x10"s);
  EXPECT_EQ(traps.poll_key(), "");
}

TEST(KeyTrapsKeyboard, TheBufferHoldsFifteenKeysAndLosesTheRest) {
  KeyTraps traps;
  const std::string typed = "abcdefghijklmnopq";  // 17 keys
  for (const char c : typed) traps.key_arrival(letter(c));
  std::string read;
  for (std::string key = traps.poll_key(); !key.empty(); key = traps.poll_key()) read += key;
  EXPECT_EQ(read, typed.substr(0, KeyTraps::kKeyboardBufferSize));
  traps.key_arrival(letter('z'));  // room again once read
  EXPECT_EQ(traps.poll_key(), "z");
}

TEST_F(KeyTrapsTest, PollKeyDeliversAPendingEventFirst) {
  traps.key_arrival(keypad(kScanUp));
  traps.key_arrival(letter('n'));
  delivered.clear();
  EXPECT_EQ(traps.poll_key(), "n");
  EXPECT_EQ(delivered, std::vector<int>{11});
}

TEST_F(KeyTrapsTest, EndProgramSilencesUnwindsAndStopsDelivery) {
  int hook_runs = 0;
  traps.set_end_hook([&] { ++hook_runs; });
  traps.set_trap_handler(15, [this] { traps.end_program(3); });  // quit_game
  traps.key_arrival(keypad(kScanUp));
  traps.key_arrival(keypad(kScanLeft));
  traps.key_arrival(escape());
  // Escape, queued last, runs innermost: Up's and Left's bodies never run.
  try {
    traps.poll_events();
    FAIL() << "end_program returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 3);
  }
  EXPECT_EQ(delivered, std::vector<int>{});
  EXPECT_EQ(hook_runs, 1);
  traps.key_arrival(keypad(kScanDown));
  traps.mark_music_hit();
  EXPECT_EQ(poll(), std::vector<int>{});
  EXPECT_THROW(traps.end_program(0), ProgramEnd);
}

TEST(KeyTrapsThreads, KeysFromAnotherThreadAreMergedNeverLostAsEvents) {
  KeyTraps traps;
  std::atomic<int> runs{0};
  traps.set_trap_handler(11, [&] { runs.fetch_add(1); });
  traps.enable_trap(11);
  std::atomic<bool> done{false};
  constexpr int kPresses = 20000;
  std::thread input([&] {
    for (int i = 0; i < kPresses; ++i) {
      traps.key_arrival(keypad(kScanUp));
      if (i % 100 == 0) traps.key_arrival(letter('x'));
    }
    done.store(true);
  });
  int polls = 0;
  while (!done.load()) {
    traps.poll_events();
    ++polls;
  }
  input.join();
  traps.poll_events();
  ++polls;
  const int delivered = runs.load();
  EXPECT_GE(delivered, 1);
  EXPECT_LE(delivered, std::min(kPresses, polls));
  int letters = 0;
  for (std::string key = traps.poll_key(); !key.empty(); key = traps.poll_key()) {
    EXPECT_EQ(key, "x");
    ++letters;
  }
  EXPECT_GE(letters, 1);
  EXPECT_LE(letters, static_cast<int>(KeyTraps::kKeyboardBufferSize));
}

}  // namespace
}  // namespace lh
