/*
 * Checks the text form of a recorded session in both directions: write_demo turns a Demo into
 * lines, read_demo turns them back or throws a DemoError. The first test sends sessions through
 * both and compares the results with expect_same, the second pins the exact text of a small
 * session, and the third feeds read_demo faulty texts and compares the whole error message. Each
 * test builds its own data in memory, so no order between them matters and no file on disk is
 * touched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/demo/demo_file.h"
#include "platform/clock_random.h"

namespace lh {
namespace {

// A session with one of every kind of input: keys that only make sense with their
// shift state (an arrow under Num Lock, a Caps Lock letter, a layout's character
// above 127, a cursor-block key without character), three separate arrivals within
// one tick, a pause and a quit.
Demo sample_demo() {
  Demo demo;
  demo.start_tick = kTicksPerDay - 3;  // crosses midnight: ticks count from the start
  // The non-default value, so the round trip covers "refused"; TheFormatIsPlainLines leaves the
  // field alone and gets "shown".
  demo.sixteen_colour_refused = true;
  // Each moment is a tick and an arrival number, and moments may repeat but not go back. The two
  // keys at 300.0 share one moment and must keep their order, while 201.3 shows that the arrival
  // number need not restart at 0 on a new tick.
  demo.events = {
      {{41, 0}, KeyPress{57, 0, ' '}},
      {{200, 0}, KeyPress{kScanLeft, kNumLock, '4'}},
      {{200, 1}, KeyPress{kScanLeft, 0, -1}},
      {{200, 2}, KeyPress{kScanLeft, 0, -1}},
      {{201, 3}, KeyPress{30, kCapsLock, 'A'}},
      {{300, 0}, KeyPress{26, 0, 129}},  // a layout's u-umlaut
      {{300, 0}, KeyPress{kScanUp, kExtended | kShiftRight, -1}},
      {{420, 1}, PauseInput{}},
      {{420, 2}, QuitCause::signal},
  };
  // Equal to the tick of the last event, the smallest end the reader takes; a smaller one is
  // refused as coming before the last event.
  demo.end_tick = 420;
  return demo;
}

// The ASSERT lines leave only this helper, not the test that called it, so a caller goes on to its
// next check after a mismatch.
void expect_same(const Demo& read, const Demo& written) {
  EXPECT_EQ(read.game_version, written.game_version);
  EXPECT_EQ(read.start_tick, written.start_tick);
  EXPECT_EQ(read.sixteen_colour_refused, written.sixteen_colour_refused);
  EXPECT_EQ(read.end_tick, written.end_tick);
  // Fatal, because the loop indexes both lists by the size of the first.
  ASSERT_EQ(read.events.size(), written.events.size());
  for (std::size_t i = 0; i < read.events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(read.events[i].at, written.events[i].at);
    // Fatal as well: std::get below throws if the two events hold different kinds. For a pause
    // this comparison of kinds is the whole check.
    ASSERT_EQ(read.events[i].what.index(), written.events[i].what.index());
    if (const auto* key = std::get_if<KeyPress>(&read.events[i].what)) {
      const auto& expected = std::get<KeyPress>(written.events[i].what);
      EXPECT_EQ(key->scan, expected.scan);
      EXPECT_EQ(key->shift, expected.shift);
      EXPECT_EQ(key->character, expected.character);
    }
    if (const auto* quit = std::get_if<QuitCause>(&read.events[i].what)) {
      EXPECT_EQ(*quit, std::get<QuitCause>(written.events[i].what));
    }
  }
}

TEST(DemoFile, ReadsBackWhatItWrote) {
  const Demo demo = sample_demo();
  const std::string text = write_demo(demo);
  expect_same(read_demo(text), demo);
  // Written as a session goes, line by line, it is the same file.
  std::string streamed = demo_header_lines(demo);
  // The recorder writes a session in these pieces, so header, events and end line joined in this
  // order must equal write_demo's text to the byte.
  for (const TimedInput& event : demo.events) streamed += demo_event_line(event);
  EXPECT_EQ(streamed + demo_end_line(demo.end_tick), text);
  // A pause before the clock has ever moved (the window out of focus from the start).
  Demo paused_at_once;
  // The key at 0.1 is accepted here, after a pause at 0.0, whereas a lone key at 0.0 is among the
  // refusals in the last test.
  paused_at_once.events = {{{0, 0}, PauseInput{}}, {{0, 1}, KeyPress{57, 0, ' '}}};
  expect_same(read_demo(write_demo(paused_at_once)), paused_at_once);
  // Every kind of quit survives.
  for (const QuitCause kind : {QuitCause::escape, QuitCause::close, QuitCause::signal}) {
    Demo quit;
    quit.events = {{{5, 0}, kind}};
    quit.end_tick = 5;
    expect_same(read_demo(write_demo(quit)), quit);
  }
}

TEST(DemoFile, TheFormatIsPlainLines) {
  Demo demo;
  demo.start_tick = 786521;
  // A key line holds the moment, scan code, shift state and character, all in decimal: the blank
  // is written as 32, and -1 stands for a key without a character.
  demo.events = {{{41, 0}, KeyPress{57, 0, 32}},
                 {{60, 2}, KeyPress{kScanLeft, 0, -1}},
                 {{70, 1}, QuitCause::close}};
  demo.end_tick = 70;
  // The version comes from game_version(), so a new game version does not break this expectation.
  EXPECT_EQ(write_demo(demo),
            "lunar-hopper-demo 1\n"
            "game " +
                std::string(game_version()) +
                "\n"
                "start 786521\n"
                "sixteen-colour shown\n"
                "key 41.0 57 0 32\n"
                "key 60.2 75 0 -1\n"
                "quit 70.1 close\n"
                "end 70\n");
}

TEST(DemoFile, RefusesAnythingButThisFormatOfThisGame) {
  const std::string header = "lunar-hopper-demo 1\ngame " + std::string(game_version()) +
                             "\nstart 786521\nsixteen-colour shown\n";
  struct Case {
    std::string name;
    std::string text;
    std::string message;
  };
  // Where a text has several faults, the expected message shows which check comes first:
  // "lunar-hopper-demo 2" is reported before the foreign game version below it, and game 0.9
  // before the missing sixteen-colour line. The "ELF" literal stands apart because a hex escape
  // takes in all hex digits that follow, and E is one. A cut last line is refused even with all
  // its fields present, since its newline is missing.
  const std::vector<Case> cases{
      {"garbage",
       "\x7f"
       "ELF\x02\x01\n",
       "not a demo file"},
      {"empty", "", "truncated after line 0: the first line is missing"},
      {"another format version", "lunar-hopper-demo 2\ngame 9\n",
       "demo file format version \"2\"; this game reads version 1"},
      {"another game version", "lunar-hopper-demo 1\ngame 0.9\nstart 1\n",
       "recorded by game version \"0.9\"; this is version \"" + std::string(game_version()) + "\""},
      {"last line cut in its middle", header + "key 5.0 1 0 27",
       "truncated in the middle of line 5"},
      {"header cut short", "lunar-hopper-demo 1\ngame " + std::string(game_version()) + "\n",
       "truncated after line 2: the start line is missing"},
      {"start tick past the day",
       "lunar-hopper-demo 1\ngame " + std::string(game_version()) +
           "\nstart 1573043\nsixteen-colour shown\nend 0\n",
       "line 3: start tick \"1573043\" is not a number from 0 to 1573042"},
      {"unknown mode",
       "lunar-hopper-demo 1\ngame " + std::string(game_version()) +
           "\nstart 0\nsixteen-colour maybe\nend 0\n",
       "line 4: sixteen-colour \"maybe\" is not shown or refused"},
      {"missing header line",
       "lunar-hopper-demo 1\ngame " + std::string(game_version()) +
           "\nsixteen-colour shown\nend 0\n",
       "line 3: expected \"start ...\", found \"sixteen-colour shown\""},
      {"scan code out of range", header + "key 5.0 256 0 -1\nend 5\n",
       "line 5: scan code \"256\" is not a number from 0 to 255"},
      {"signed number", header + "key 5.0 +1 0 -1\nend 5\n",
       "line 5: scan code \"+1\" is not a number from 0 to 255"},
      {"character out of range", header + "key 5.0 1 0 -2\nend 5\n",
       "line 5: character \"-2\" is not a number from 0 to 255"},
      {"moment without arrival", header + "key 5 1 0 27\nend 5\n",
       "line 5: moment \"5\" is not TICK.ARRIVAL"},
      {"missing field", header + "key 5.0 1 0\nend 5\n",
       "line 5: \"key\" takes 4 fields: \"key 5.0 1 0\""},
      {"double blank", header + "quit 5.0  close\nend 5\n",
       "line 5: \"quit\" takes 2 fields: \"quit 5.0  close\""},
      {"unknown quit", header + "quit 5.0 crash\nend 5\n",
       "line 5: quit kind \"crash\" is not escape, close or signal"},
      {"unknown event", header + "mouse 5.0 1 2\nend 5\n",
       "line 5: unknown line \"mouse 5.0 1 2\""},
      {"carriage return", header + "pause 5.0\r\nend 5\n",
       "line 5: arrival \"0\\x0d\" is not a number from 0 to 4294967295"},
      {"leading zero", header + "pause 05.0\nend 5\n",
       "line 5: tick \"05\" is not a number from 0 to 18446744073709551615"},
      {"out of order", header + "pause 5.1\npause 5.0\nend 5\n",
       "line 6: moment 5.0 comes before 5.1"},
      {"key with the clock at tick 0", header + "key 0.0 1 0 27\nend 0\n",
       "line 5: nothing arrives with the clock at tick 0: it never moves into it"},
      {"quit with the clock at tick 0", header + "quit 0.0 close\nend 0\n",
       "line 5: nothing arrives with the clock at tick 0: it never moves into it"},
      {"end before the events", header + "pause 9.0\nend 8\n",
       "line 6: the end comes before the last event"},
      {"text after the end", header + "end 8\nend 9\n", "line 6: text after the end line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // Reaching the next line means that nothing was thrown. ADD_FAILURE is not fatal, so the
      // remaining cases still run; an exception of another type is not caught here and ends the
      // test.
      read_demo(c.text);
      ADD_FAILURE() << "read without complaint";
    } catch (const DemoError& error) {
      // The message is a std::string, so this compares text, not pointers, and any change of
      // wording in the reader has to be repeated in the table.
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace lh
