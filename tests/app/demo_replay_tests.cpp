// The simulator replaying demo files: the same run as the inputs it holds, at their
// moments, and a refusal of anything it cannot replay faithfully.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/demo/demo_file.h"
#include "app/simulator/options.h"
#include "app/simulator/simulation.h"
#include "app/test_files.h"

namespace lh {
namespace {

using lh::testing::read_file;

// Fixture for tests that compare traces. The helpers resolve file names under dir_, and a test
// states its expectation either as a second run's trace or as an exact message. A demo is written
// from a Demo value, so a test changes fields and not file text.
class DemoReplay : public lh::testing::TestDirectory {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // The stream is a temporary that closes at the end of its statement, so the whole demo is on
  // disk before its path is handed back. Binary mode keeps the bytes exactly as write_demo gives
  // them.
  std::string write(const std::string& name, const Demo& demo) const {
    std::ofstream(path(name), std::ios::binary) << write_demo(demo);
    return path(name);
  }

  // The program name goes in before any pointer is taken, since inserting later could move the
  // strings and leave argv dangling. The by-value parameter keeps them alive through the call.
  static CommandLine parse(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "lunar-hopper-sim");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    return parse_command_line(static_cast<int>(argv.size()), argv.data());
  }

  // Runs the command line with its trace to `trace`; returns the trace.
  std::string run(std::vector<std::string> arguments, const std::string& trace) const {
    arguments.insert(arguments.end(), {"--trace", path(trace)});
    CommandLine command = parse(arguments);
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value and this function has
    // to return a string.
    EXPECT_EQ(command.action, CommandLine::Action::Run) << command.message;
    // The Simulation is a temporary, destroyed at the end of this statement, so the trace is read
    // back only after the run and its object are gone.
    Simulation(std::move(command.options)).run();
    return read_file(path(trace));
  }
};

// Runs the same session twice, once from --keys and once from a demo built by hand, and requires
// equal traces. Three seconds are about 55 ticks, so midnight passes between the presses at 41 and
// 60.
TEST_F(DemoReplay, ReplaysTheRunOfTheKeysItHolds) {
  // Through midnight, in the fallback mode, with keys whose shift states matter.
  const std::vector<std::string> keys_run{"--start",
                                          "23:59:57",
                                          "--no-16-colour",
                                          "--keys",
                                          "41:space,60:left,61:Y,61:esc+numlock,300:right",
                                          "--ticks",
                                          "400"};
  Demo demo;
  // Taken from the parsed command line, so both runs start their clocks on the same tick.
  demo.start_tick = parse(keys_run).options.start_tick;
  demo.sixteen_colour_refused = true;
  // Each event is {tick, arrival} and then scan code, shift state and character, with -1 for a key
  // that gives no character. An item such as 61:Y names no arrival and so means arrival 0, which
  // is why both presses at tick 61 carry it.
  demo.events = {{{41, 0}, KeyPress{57, 0, ' '}},
                 {{60, 0}, KeyPress{kScanLeft, 0, -1}},
                 {{61, 0}, KeyPress{21, kShiftLeft, 'Y'}},
                 {{61, 0}, KeyPress{kScanEscape, kNumLock, 27}},
                 {{300, 0}, KeyPress{kScanRight, 0, -1}}};
  // Equal to --ticks in the other run, so both traces stop at tick 400.
  demo.end_tick = 400;
  const std::string expected = run(keys_run, "keys.jsonl");
  // Shows that the reference run got to its end; otherwise two empty or broken traces could
  // compare equal.
  ASSERT_NE(expected.find("{\"tick\":400,\"event\":\"stop\"}\n"), std::string::npos);
  EXPECT_EQ(run({"--demo", write("session.demo", demo)}, "demo.jsonl"), expected);
}

TEST_F(DemoReplay, SeparateArrivalsAndAQuitComeAtTheirMoments) {
  Demo demo;
  demo.start_tick = 786521;
  // Arrivals 1, 2 and 3 keep the presses at tick 60 apart, so each one moves the ship: column 20 -
  // 3 = 17.
  demo.events = {{{41, 0}, KeyPress{57, 0, ' '}},
                 {{60, 1}, KeyPress{kScanLeft, 0, -1}},
                 {{60, 2}, KeyPress{kScanLeft, 0, -1}},
                 {{60, 3}, KeyPress{kScanLeft, 0, -1}},
                 {{80, 1}, PauseInput{}},
                 {{90, 1}, QuitCause::close}};
  demo.end_tick = 90;
  const std::string file = write("session.demo", demo);
  const std::string trace = run({"--demo", file}, "whole.jsonl");
  // The three presses moved the ship three columns in one frame.
  EXPECT_NE(trace.find("\"ship_col\":17"), std::string::npos);
  // No frame falls between arrivals of one tick. Column 18 in the trace would mean that the
  // presses had been spread over several frames.
  EXPECT_EQ(trace.find("\"ship_col\":18"), std::string::npos);
  const std::string end =
      "{\"tick\":90,\"event\":\"quit\"}\n{\"tick\":90,\"event\":\"exit\",\"status\":0}\n";
  // Guards the subtraction below: with a trace shorter than `end` it would wrap round and substr
  // would throw.
  ASSERT_GE(trace.size(), end.size());
  EXPECT_EQ(trace.substr(trace.size() - end.size()), end);
  // --ticks still stops a replay where it says.
  const std::string stopped = run({"--demo", file, "--ticks", "70"}, "stopped.jsonl");
  // 27 is the length of the expected stop line with its newline. Tick 70 comes before the pause at
  // 80 and the quit at 90, so neither is reached.
  EXPECT_EQ(stopped.substr(stopped.size() - 27), "{\"tick\":70,\"event\":\"stop\"}\n");
}

// A session killed before its end line: replayed up to its last line, with one warning,
// as the same session's whole demo stopped there.
TEST_F(DemoReplay, ASessionCutShortReplaysUpToItsLastLineWithAWarning) {
  Demo demo;
  demo.events = {{{41, 0}, KeyPress{57, 0, ' '}}, {{60, 0}, KeyPress{kScanLeft, 0, -1}}};
  demo.end_tick = 200;
  const std::string whole = write("whole.demo", demo);
  const std::string text = write_demo(demo);
  // rfind gives the start of the closing "end " line, so the cut falls between lines and leaves
  // the last input complete.
  std::ofstream(path("cut.demo"), std::ios::binary) << text.substr(0, text.rfind("end "));
  const CommandLine cut = parse({"--demo", path("cut.demo")});
  ASSERT_EQ(cut.action, CommandLine::Action::Run) << cut.message;
  EXPECT_EQ(cut.warning, "lunar-hopper-sim: --demo " + path("cut.demo") +
                             ": warning: the session stopped without its end line; it replays "
                             "up to line 6, its last");
  // With no end line the tick of the last input, 60, becomes the end of the run. That is why the
  // whole demo stopped with --ticks 60 has to give the same trace.
  EXPECT_EQ(cut.options.ticks, 60u);
  EXPECT_EQ(parse({"--demo", whole}).warning, "");
  EXPECT_EQ(run({"--demo", path("cut.demo")}, "cut.jsonl"),
            run({"--demo", whole, "--ticks", "60"}, "whole.jsonl"));
}

// An output on a file the run reads would replace its own input; the file stays.
TEST_F(DemoReplay, NoOutputMayReplaceAnInput) {
  Demo demo;
  demo.end_tick = 5;
  const std::string demo_file = write("session.demo", demo);
  // Holds key presses in spite of its name: --screen is particular about extensions, and one path
  // has to pass both as a key file and as a picture.
  std::ofstream(path("keys.png")) << "41:space\n";
  // The second case spells the demo's path with "/./", so comparing the two strings would not find
  // that they are one file.
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--demo", demo_file, "--trace", demo_file},
       "--demo " + demo_file + " and --trace " + demo_file + " are one file"},
      {{"--demo", demo_file, "--wav", dir_.string() + "/./session.demo"},
       "--demo " + demo_file + " and --wav " + dir_.string() + "/./session.demo are one file"},
      {{"--keys-file", path("keys.png"), "--screen", "5:" + path("keys.png")},
       "--keys-file " + path("keys.png") + " and --screen " + path("keys.png") +
           " are one file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    CommandLine command = parse(c.arguments);
    // Parsing accepts these command lines; the clash is reported by open_outputs, before any run.
    ASSERT_EQ(command.action, CommandLine::Action::Run) << command.message;
    Simulation simulation(std::move(command.options));
    EXPECT_EQ(simulation.open_outputs(), "lunar-hopper-sim: " + c.message);
  }
  // Opening either file for writing would have emptied it, so unchanged contents show that the
  // refusal came first.
  EXPECT_EQ(read_file(demo_file), write_demo(demo));
  EXPECT_EQ(read_file(path("keys.png")), "41:space\n");
}

TEST_F(DemoReplay, RefusesWhatItCannotReplayFaithfully) {
  Demo demo;
  demo.end_tick = 5;
  const std::string good = write("good.demo", demo);
  // 33 bytes end inside the third line, unlike a cut between lines, which only gives a warning.
  std::ofstream(path("cut.demo")) << write_demo(demo).substr(0, 33);
  // The demo has no input, so the distance to its end is counted from tick 0 and is the full
  // 18446744073709551615.
  demo.end_tick = UINT64_MAX;
  const std::string endless = write("endless.demo", demo);
  // Opening a pipe that has no writer blocks the reader, so the refusal must come before a plain
  // open.
  ASSERT_EQ(::mkfifo(path("pipe.demo").c_str(), 0600), 0);
  // The last four cases use a demo that is valid by itself, so the option beside it is the reason
  // for the refusal. --start stands before --demo to show that the order does not matter.
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--demo", path("none.demo")},
       "lunar-hopper-sim: --demo " + path("none.demo") + ": cannot read " + path("none.demo") +
           ": No such file or directory"},
      {{"--demo", path("cut.demo")},
       "lunar-hopper-sim: --demo " + path("cut.demo") + ": truncated in the middle of line 3"},
      // Read as they are, these would block before the run or never end.
      {{"--demo", dir_.string()},
       "lunar-hopper-sim: --demo " + dir_.string() + ": cannot read " + dir_.string() +
           ": a directory, not a file"},
      {{"--demo", path("pipe.demo")},
       "lunar-hopper-sim: --demo " + path("pipe.demo") + ": cannot read " + path("pipe.demo") +
           ": a named pipe, not a file"},
      {{"--demo", endless},
       "lunar-hopper-sim: --demo " + endless + ": the end 18446744073709551615 comes "
           "18446744073709551615 ticks after the last input; a session ends within 65543 of "
           "it (--ticks N sets the end)"},
      {{"--demo", good, "--keys", "5:esc"}, "lunar-hopper-sim: --keys excludes --demo"},
      {{"--start", "10:00:00", "--demo", good}, "lunar-hopper-sim: --start excludes --demo"},
      {{"--demo", good, "--checkpoint", "1000"}, "lunar-hopper-sim: --checkpoint excludes --demo"},
      {{"--demo", good, "--no-16-colour"}, "lunar-hopper-sim: --no-16-colour excludes --demo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const CommandLine command = parse(c.arguments);
    EXPECT_EQ(command.action, CommandLine::Action::Error);
    EXPECT_EQ(command.message, c.message);
  }
}

}  // namespace
}  // namespace lh
