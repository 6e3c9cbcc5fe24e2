// The music string player: the string language and its durations, the note queue
// with its full-queue and foreground waits, the playback clock and its low-water hit.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/music_fakes.h"
#include "platform/music_parser.h"
#include "platform/music_player.h"

namespace lh {
namespace {

using test::PlayerRig;
using test::sounded;

// An entry as {kind, ticks, divisor}: kind 1 counted, 0 articulation gap.
using Entry = std::tuple<int, int, int>;
using Runs = std::vector<std::pair<std::uint16_t, int>>;

constexpr int kSilence = 18;

struct Parsed {
  std::vector<Entry> entries;
  bool malformed = false;
};

// Reads a whole string from the start settings, as play would.
Parsed parse_all(std::string_view music) {
  MusicSettings settings;
  MusicStringReader reader(music);
  Parsed parsed;
  for (;;) {
    const ParsedCommand command = reader.next(settings);
    if (command.result == CommandResult::end) {
      return parsed;
    }
    if (command.result == CommandResult::malformed) {
      parsed.malformed = true;
      return parsed;
    }
    for (std::size_t i = 0; i < command.entry_count; ++i) {
      const NoteEntry& e = command.entries[i];
      parsed.entries.emplace_back(e.counted ? 1 : 0, e.ticks, e.divisor);
    }
  }
}

struct LanguageCase {
  const char* name;
  std::string music;
  std::vector<Entry> entries;  // queued before the end or the offending command
  bool malformed;
};

// At the start settings (T120 O4 L4 MN) a quarter note is 200 base units: a tone
// of 175 units = 262 ticks and a gap of 25 units = 37 ticks. A4 is 1760 Hz
// (divisor 677), O1 A 220 Hz (5423), O1 E 165 Hz (7231), O1 C 131 Hz (9108).
const std::vector<LanguageCase> kLanguageCases = {
    {"effect_two_a8",
     "MB MN T255 O1 A8 A8",
     {{1, 61, 5423}, {0, 7, kSilence}, {1, 61, 5423}, {0, 7, kSilence}},
     false},
    {"blow_up_legato", "MB O1 T255 ML E2 C1", {{1, 282, 7231}, {1, 564, 9108}}, false},
    {"quarter_normal", "A", {{1, 262, 677}, {0, 37, kSilence}}, false},
    {"quarter_staccato", "MS A", {{1, 225, 677}, {0, 75, kSilence}}, false},
    {"length_zero_is_default", "A0", {{1, 262, 677}, {0, 37, kSilence}}, false},
    {"default_length", "L8 A", {{1, 130, 677}, {0, 18, kSilence}}, false},
    {"length_64", "ML A64", {{1, 18, 677}}, false},
    {"length_65", "A8 A65", {{1, 130, 677}, {0, 18, kSilence}}, true},
    {"one_dot", "ML A4.", {{1, 450, 677}}, false},
    {"two_dots", "ML A4..", {{1, 525, 677}}, false},
    {"dotted_normal", "A4.", {{1, 393, 677}, {0, 55, kSilence}}, false},
    {"many_dots_end_in_whole_steps", "ML T32 L1 A......................", {{1, 8989, 677}}, false},
    {"sharps_and_flats",
     "ML L64 C# D- A- G# A+ D#",
     {{1, 18, 1075}, {1, 18, 1075}, {1, 18, 718}, {1, 18, 718}, {1, 18, 639}, {1, 18, 958}},
     false},
    {"c_flat", "ML L64 A C- A", {{1, 18, 677}}, true},
    {"b_sharp", "ML L64 B#", {}, true},
    {"e_sharp", "ML L64 E+", {}, true},
    {"f_flat", "ML L64 F-", {}, true},
    {"note_numbers", "ML L64 N1 N34 N84", {{1, 18, 18356}, {1, 18, 2711}, {1, 18, 150}}, false},
    {"n0_rest_counts_whole_length", "N0", {{1, 300, kSilence}}, false},
    {"n0_dotted", "N0.", {{1, 450, kSilence}}, false},
    {"n85", "N85", {}, true},
    {"n_missing", "N A", {}, true},
    {"pause", "P8", {{1, 150, kSilence}}, false},
    {"pause_dotted_ignores_articulation", "MS P4.", {{1, 450, kSilence}}, false},
    {"p0_does_nothing", "P0 P0.", {}, false},
    {"p65", "P65", {}, true},
    {"p_missing", "P", {}, true},
    {"l0", "L0", {}, true},
    {"l65", "L65", {}, true},
    {"l_missing", "L A", {}, true},
    {"octave", "ML L64 O6 B O0 C", {{1, 18, 150}, {1, 18, 18356}}, false},
    {"o7", "O7", {}, true},
    {"o_missing", "O", {}, true},
    {"t31", "T31", {}, true},
    {"t_missing", "T", {}, true},
    {"slowest_tempo", "ML T32 L1 A", {{1, 4500, 677}}, false},
    {"tempo_above_255_shortens_notes", "ML T1000 L1 A", {{1, 144, 677}}, false},
    {"tempo_so_fast_a_note_has_no_units", "T99999 A64 ML A64", {{1, 1, 677}, {1, 0, 677}}, false},
    {"octave_up_saturates", "ML L64 O5 > A > A", {{1, 18, 169}, {1, 18, 169}}, false},
    {"octave_down_saturates", "ML L64 O1 < C < C", {{1, 18, 18356}, {1, 18, 18356}}, false},
    {"mode_letters", "MN ML MS MF MB", {}, false},
    {"mx", "ML L64 A MX A", {{1, 18, 677}}, true},
    {"m_at_end", "M", {}, true},
    {"unknown_command", "ML L64 A , A", {{1, 18, 677}}, true},
    {"digit_where_command_expected", "L000041", {}, true},
    {"nul_and_high_bytes", std::string("ML L64 A\0A\xFF", 11), {{1, 18, 677}}, true},
    {"line_end_is_no_blank", "ML L64 A\nA", {{1, 18, 677}}, true},
    {"blanks_inside_numbers", "M L T 2 5 5\tO 1 E\t2", {{1, 282, 7231}}, false},
    {"blanks_before_accidental", "ML L64 C #", {{1, 18, 1075}}, false},
    {"lower_case",
     "mb mn t255 o1 a8 a8",
     {{1, 61, 5423}, {0, 7, kSilence}, {1, 61, 5423}, {0, 7, kSilence}},
     false},
    {"empty_and_blank", " \t ", {}, false},
};

TEST(MusicLanguage, EveryCommandQueuesItsEntriesOrStopsAtTheOffendingOne) {
  for (const LanguageCase& c : kLanguageCases) {
    SCOPED_TRACE(c.name);
    const Parsed parsed = parse_all(c.music);
    EXPECT_EQ(parsed.entries, c.entries);
    EXPECT_EQ(parsed.malformed, c.malformed);
  }
}

TEST(MusicLanguage, DurationsInBaseUnitsAndTicks) {
  EXPECT_EQ(duration_base_units(120, 4, 0), 200);
  EXPECT_EQ(duration_base_units(120, 4, 1), 300);
  EXPECT_EQ(duration_base_units(120, 4, 2), 350);
  EXPECT_EQ(duration_base_units(255, 8, 0), 47);
  // Each dot halves the step in whole units: 47 + 23 + 11 + 5 + 2 + 1.
  EXPECT_EQ(duration_base_units(255, 8, 10), 89);
  EXPECT_EQ(entry_ticks(175), 262);
  EXPECT_EQ(entry_ticks(43690), 65535);
  EXPECT_EQ(entry_ticks(60000), 65535);  // capped at 16 bits
}

TEST(MusicLanguage, NoteFrequenciesRoundHalvesUp) {
  // 4186 / 64 = 65.4 -> 65 Hz; 5274 / 32 = 164.8 -> 165 Hz; 4435 / 4 = 1108.75 -> 1109 Hz.
  EXPECT_EQ(note_divisor(0, 0), 1193180 / 65);
  EXPECT_EQ(note_divisor(1, 4), 1193180 / 165);
  EXPECT_EQ(note_divisor(4, 1), 1193180 / 1109);
  EXPECT_EQ(note_divisor(4, 0), 1193180 / 1047);
  EXPECT_EQ(note_divisor(6, 9), 1193180 / 7040);
}

// --- The player: queue, waits and playback clock -------------------------------

TEST(MusicPlayer, BackgroundStringIsQueuedAndPlaysEachEntryForItsTicks) {
  struct Case {
    const char* music;
    Runs runs;
  };
  const std::vector<Case> cases = {
      {"MB MN T255 O1 A8 A8", {{5423, 61}, {kSilence, 7}, {5423, 61}, {kSilence, 7}}},
      {"MB O1 T255 ML E2 C1", {{7231, 282}, {9108, 564}}},
      {"MB T120 O4 L4 MN A", {{677, 262}, {kSilence, 37}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.music);
    PlayerRig rig;
    rig.player.play(c.music);
    EXPECT_EQ(rig.backend.idles, 0) << "background play returns at once";
    EXPECT_EQ(rig.events.polls, 1);
    EXPECT_TRUE(rig.player.playback_running());
    rig.backend.drain();
    EXPECT_EQ(sounded(rig.backend.tape), c.runs);
    EXPECT_EQ(rig.player.voice_divisor(), 0);
    EXPECT_EQ(rig.player.queued_entries(), 0u);
  }
}

TEST(MusicPlayer, StartsStoppedWithAnEmptyQueue) {
  PlayerRig rig;
  EXPECT_FALSE(rig.player.playback_running());
  EXPECT_EQ(rig.player.voice_divisor(), 0);
  rig.player.playback_tick();
  EXPECT_FALSE(rig.player.playback_running());
  rig.player.play("MB P0");  // queues nothing: the clock stays stopped
  EXPECT_FALSE(rig.player.playback_running());
}

TEST(MusicPlayer, FullQueueHoldsPlayUntilEachEntryIsTaken) {
  PlayerRig rig;
  rig.backend.ticks_per_idle = 1;
  std::vector<std::size_t> queued_at_idle;
  bool running_at_first_idle = false;
  rig.backend.on_idle = [&] {
    if (queued_at_idle.empty()) {
      running_at_first_idle = rig.player.playback_running();
    }
    queued_at_idle.push_back(rig.player.queued_entries());
  };
  std::string music = "MB MN T120 O4 L4";
  for (int note = 0; note < 20; ++note) {
    music += " A";
  }
  rig.player.play(music);

  // 19 notes (38 entries) fit; the clock starts when the queue is full. The last
  // tone goes in once the first tone is taken (tick 1), its gap once the first gap
  // is taken (tick 263), and play returns.
  EXPECT_TRUE(running_at_first_idle);
  EXPECT_EQ(rig.backend.idles, 263);
  EXPECT_EQ(queued_at_idle, std::vector<std::size_t>(263, MusicPlayer::kQueueSize));
  EXPECT_EQ(rig.player.queued_entries(), MusicPlayer::kQueueSize);
  EXPECT_EQ(rig.player.counted_waiting(), 19);
  EXPECT_EQ(rig.events.polls, 1) << "no event is delivered while play waits";

  rig.backend.drain();
  Runs expected;
  for (int note = 0; note < 20; ++note) {
    expected.emplace_back(677, 262);
    expected.emplace_back(kSilence, 37);
  }
  EXPECT_EQ(sounded(rig.backend.tape), expected);
}

TEST(MusicPlayer, StringFarLongerThanTheQueuePlaysEveryNoteInOrder) {
  PlayerRig rig;  // the headless pace: 32 playback ticks per idle
  std::string music = "MB ML T255 L64";
  Runs expected;
  for (int note = 0; note < 500; ++note) {
    music += note % 2 == 0 ? " C" : " D";
    expected.emplace_back(note % 2 == 0 ? 1139 : 1015, 7);  // C4, D4
  }
  rig.player.play(music);
  rig.backend.drain();
  EXPECT_EQ(sounded(rig.backend.tape), expected);
}

TEST(MusicPlayer, ForegroundPlayReturnsWhenTheMusicHasAsGoodAsEnded) {
  struct Case {
    const char* music;
    int idles;  // one playback tick each
    std::size_t left_queued;
    int left_counted;
  };
  // Play waits until (counted entries waiting | ticks left of the sounding entry) < 2.
  const std::vector<Case> cases = {
      // The start mode is foreground; a lone note counts 1 with nothing sounding.
      {"T255 O1 A8", 0, 2, 1},
      // Tone 1 taken at tick 1 with 262 ticks, one counted entry waiting: one tick
      // is left at tick 262.
      {"MF T120 A4 A4", 262, 3, 1},
      {"MF ML T255 O1 E2 C1", 282, 1, 1},
      // Two counted entries wait until the second tone starts at tick 300.
      {"MF T120 A4 A4 A4", 561, 3, 1},
      {"MF P0", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.music);
    PlayerRig rig;
    rig.backend.ticks_per_idle = 1;
    rig.player.play(c.music);
    EXPECT_EQ(rig.backend.idles, c.idles);
    EXPECT_EQ(rig.player.queued_entries(), c.left_queued);
    EXPECT_EQ(rig.player.counted_waiting(), c.left_counted);
    EXPECT_EQ(rig.events.polls, 1);
  }
}

TEST(MusicPlayer, LowWaterHitWhenTheThresholdEntryStarts) {
  struct Case {
    const char* name;
    const char* music;
    bool armed;
    int threshold;
    std::vector<std::uint64_t> hit_ticks;
  };
  // Ticks are numbered from 1. In MN at T120 a quarter note is 262 + 37 ticks, so
  // the second note starts at tick 300; a P4 or N0 lasts 300 ticks without a gap.
  const std::vector<Case> cases = {
      {"second_of_three_notes", "MB MN T120 A4 A4 A4", true, 2, {300}},
      {"event_off_records_nothing", "MB MN T120 A4 A4 A4", false, 2, {}},
      {"threshold_three_hits_at_once", "MB MN T120 A4 A4 A4", true, 3, {1}},
      {"rests_and_pauses_count", "MB MN T120 P4 N0 A4", true, 2, {301}},
      {"gaps_never_count", "MB MN T120 A4 A4", true, 1, {300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerRig rig;
    rig.events.armed = c.armed;
    rig.events.threshold = c.threshold;
    rig.player.play(c.music);
    rig.backend.drain();
    EXPECT_EQ(rig.events.hit_ticks, c.hit_ticks);
  }
}

TEST(MusicPlayer, SettingsPersistBetweenStrings) {
  PlayerRig rig;
  rig.player.play("MB O1 T255 ML E2");
  rig.backend.drain();
  rig.backend.tape.clear();
  rig.player.play("MB O1 T255 F8");  // still legato: one entry, no gap
  EXPECT_EQ(rig.player.queued_entries(), 1u);
  rig.player.play("> L2 A");  // still background, tempo 255, octave 1 + 1, halves
  EXPECT_EQ(rig.backend.idles, 0);
  rig.backend.drain();
  EXPECT_EQ(sounded(rig.backend.tape), (Runs{{6818, 70}, {2711, 282}}));
}

TEST(MusicPlayer, MalformedCommandRaisesErrorFiveAndKeepsWhatCameBefore) {
  struct Case {
    const char* music;
    Runs runs;
  };
  const std::vector<Case> cases = {
      {"MB MN T255 O1 A8 C- A8", {{5423, 61}, {kSilence, 7}}},
      {"MB ML T255 O1 E2 B# C1", {{7231, 282}}},
      {"MB ML T255 O1 E2 MX C1", {{7231, 282}}},
      {"MB ML T255 O1 E2 N85", {{7231, 282}}},
      {"MB ML T255 O1 E2 A65", {{7231, 282}}},
      {"MB ML T255 O1 E2 T", {{7231, 282}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.music);
    PlayerRig rig;
    rig.player.play(c.music);
    EXPECT_EQ(rig.events.failures, std::vector<int>{5});
    EXPECT_TRUE(rig.player.playback_running()) << "the notes before the error still play";
    rig.backend.drain();
    EXPECT_EQ(sounded(rig.backend.tape), c.runs);
  }
}

TEST(MusicPlayer, SettingsBeforeAnErrorStayInForce) {
  PlayerRig rig;
  rig.player.play("MB ML T255 O1 L2 X O3");
  EXPECT_EQ(rig.events.failures, std::vector<int>{5});
  rig.player.play("E");  // background, legato, O1, T255, halves
  EXPECT_EQ(rig.backend.idles, 0);
  rig.backend.drain();
  EXPECT_EQ(sounded(rig.backend.tape), (Runs{{7231, 282}}));
  EXPECT_EQ(rig.events.failures.size(), 1u);
}

TEST(MusicPlayer, StopSilencesAndEmptiesTheQueue) {
  PlayerRig rig;
  rig.player.play("MB MN T120 A4 A4 A4");
  rig.backend.run_ticks(5);
  rig.player.stop();
  EXPECT_EQ(rig.player.voice_divisor(), 0);
  EXPECT_EQ(rig.player.queued_entries(), 0u);
  EXPECT_EQ(rig.player.counted_waiting(), 0);
  EXPECT_FALSE(rig.player.playback_running());
  rig.player.playback_tick();
  EXPECT_EQ(rig.player.voice_divisor(), 0);

  rig.backend.tape.clear();
  rig.player.play("ML O1 E2");  // plays afresh, settings kept (background, T120)
  rig.backend.drain();
  EXPECT_EQ(sounded(rig.backend.tape), (Runs{{7231, 600}}));
}

TEST(MusicPlayer, ObserverSeesEveryStringAsPassedAfterTheEntryPoll) {
  PlayerRig rig;
  std::vector<std::string> seen;
  std::vector<int> polls_before;  // an event at the entry poll may end the program first
  rig.player.set_play_observer([&](std::string_view music) {
    seen.emplace_back(music);
    polls_before.push_back(rig.events.polls);
  });
  rig.player.play("MB MN T255 O1 A8 A8");
  rig.player.play("mb C-");
  EXPECT_EQ(seen, (std::vector<std::string>{"MB MN T255 O1 A8 A8", "mb C-"}));
  ASSERT_EQ(polls_before.size(), 2u);
  EXPECT_GE(polls_before[0], 1);
  EXPECT_GT(polls_before[1], polls_before[0]);
}

// A second observer would silently cut the first one (the simulator's trace) off.
TEST(MusicPlayer, SecondObserverIsRefusedUntilTheFirstIsRemoved) {
  PlayerRig rig;
  int first = 0;
  int second = 0;
  rig.player.set_play_observer([&](std::string_view) { ++first; });
  EXPECT_THROW(rig.player.set_play_observer([&](std::string_view) { ++second; }), std::logic_error);
  rig.player.play("MB C");
  EXPECT_EQ(first, 1) << "the first observer stays";
  rig.player.set_play_observer({});
  rig.player.set_play_observer([&](std::string_view) { ++second; });
  rig.player.play("MB C");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

// The game thread plays while another thread runs the playback clock: every note
// must sound once, in order, with the counted entries never going astray.
// What a real-time speaker renders ahead is what the tick machine then runs: from a
// stopped player, from the middle of a note, and past the end of the queue.
// A run of ticks under one hold of the lock, as a silent back end runs them at each
// idle, ends where the same ticks one by one end, low-water hits included.
TEST(MusicPlayer, TicksRunTogetherEndAsTheSameTicksOneByOne) {
  for (const std::uint32_t run : {1u, 2u, 31u, 32u, 33u, 299u, 300u, 301u, 5000u}) {
    SCOPED_TRACE(run);
    PlayerRig together;
    PlayerRig one_by_one;
    for (PlayerRig* rig : {&together, &one_by_one}) {
      rig->events.armed = true;
      rig->events.threshold = 2;
      rig->player.play("MB MN T120 A4 A4 A4 P8 L64 C D E ML T255 O1 A8 A8");
    }
    int runs_with_a_hit = 0;
    for (int runs = 0; one_by_one.player.playback_running() && runs < 10000; ++runs) {
      together.player.playback_ticks(run);
      const std::size_t hits_before = one_by_one.events.hit_ticks.size();
      for (std::uint32_t i = 0; i < run; ++i) one_by_one.player.playback_tick();
      if (one_by_one.events.hit_ticks.size() > hits_before) ++runs_with_a_hit;
      ASSERT_EQ(together.player.voice_divisor(), one_by_one.player.voice_divisor());
      ASSERT_EQ(together.player.queued_entries(), one_by_one.player.queued_entries());
      ASSERT_EQ(together.player.counted_waiting(), one_by_one.player.counted_waiting());
      ASSERT_EQ(together.player.playback_running(), one_by_one.player.playback_running());
    }
    EXPECT_FALSE(together.player.playback_running());
    EXPECT_GT(runs_with_a_hit, 0);
    EXPECT_EQ(static_cast<int>(together.events.hit_ticks.size()), runs_with_a_hit);
  }
}

TEST(MusicPlayer, PreviewShowsTheTicksAsTheyThenRun) {
  PlayerRig rig;
  rig.player.play("MB MN T255 O1 A8 A8 P8 O3 C4. D8");
  for (const int already_run : {0, 45, 300}) {
    SCOPED_TRACE(already_run);
    rig.backend.run_ticks(already_run);
    std::vector<std::uint16_t> preview(600);
    rig.player.preview(preview);
    const auto from = static_cast<std::ptrdiff_t>(rig.backend.tape.size());
    rig.backend.run_ticks(600);
    EXPECT_EQ(preview,
              std::vector<std::uint16_t>(rig.backend.tape.begin() + from, rig.backend.tape.end()));
    rig.player.stop();
    rig.player.play("MB MN T255 O1 A8 A8 P8 O3 C4. D8");
  }
}

TEST(MusicPlayer, QueueIsSharedSafelyWithAPlaybackThread) {
  test::FakeEvents events;
  struct YieldingTime final : TimePort {
    std::uint32_t time_of_day_tick() override { return 0; }
    void idle() override { std::this_thread::yield(); }
  } backend;
  MusicPlayer player(backend, events, events);
  std::atomic<bool> game_done{false};
  std::vector<std::uint16_t> voices;
  std::thread playback([&] {
    while (!game_done.load() || player.playback_running()) {
      player.playback_tick();
      const std::uint16_t voice = player.voice_divisor();
      if (voice != 0) {
        voices.push_back(voice);
      }
    }
  });
  constexpr int kStrings = 300;
  for (int i = 0; i < kStrings; ++i) {
    player.play("MB ML T99999 L64 C D C D C D C D C D");  // one tick per note
  }
  game_done.store(true);
  playback.join();
  ASSERT_EQ(voices.size(), std::size_t{kStrings * 10});
  for (std::size_t i = 0; i < voices.size(); ++i) {
    ASSERT_EQ(voices[i], i % 2 == 0 ? 1139 : 1015) << "note " << i;
  }
  EXPECT_EQ(player.counted_waiting(), 0);
  EXPECT_EQ(player.queued_entries(), 0u);
}

}  // namespace
}  // namespace lh
