// The simulator's machinery in-process: the real game on the virtual clock, with the
// trace, pictures and sound it writes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/simulator/key_list.h"
#include "app/simulator/options.h"
#include "app/simulator/simulation.h"
#include "app/test_files.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

using lh::testing::read_file;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The records of one event kind.
std::vector<std::string> records(const std::vector<std::string>& lines, const std::string& event) {
  std::vector<std::string> found;
  for (const std::string& line : lines) {
    if (line.find("\"event\":\"" + event + "\"") != std::string::npos) found.push_back(line);
  }
  return found;
}

// The text of one number field in a record.
std::string field(const std::string& record, const std::string& key) {
  const std::size_t at = record.find("\"" + key + "\":");
  if (at == std::string::npos) return "<missing>";
  const std::size_t start = at + key.size() + 3;
  const std::size_t end =
      record[start] == '[' ? record.find(']', start) + 1 : record.find_first_of(",}", start);
  return record.substr(start, end - start);
}

// A fresh directory for the files of one test.
class SimulationFiles : public lh::testing::TestDirectory {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs a simulation that writes its trace to trace.jsonl; returns the trace's lines.
  std::vector<std::string> run(SimOptions options, SimResult* result = nullptr) {
    options.trace_path = path("trace.jsonl");
    Simulation simulation(std::move(options));
    const SimResult outcome = simulation.run();
    EXPECT_TRUE(outcome.output_error.empty()) << outcome.output_error;
    if (result != nullptr) *result = outcome;
    return lines_of(read_file(path("trace.jsonl")));
  }
};

SimOptions with_keys(const std::string& keys, std::uint64_t ticks) {
  SimOptions options;
  if (!keys.empty()) options.inputs = parse_key_list(keys);
  options.ticks = ticks;
  return options;
}

TEST_F(SimulationFiles, EscapeEndsTheProgramWithStatusZeroAtItsTick) {
  SimResult result;
  const std::vector<std::string> lines = run(with_keys("40:esc", 1000), &result);
  EXPECT_TRUE(result.ended);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.last_tick, 40u);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], R"({"tick":0,"event":"start_up"})");
  EXPECT_EQ(lines[lines.size() - 2], R"({"tick":40,"event":"quit"})");
  EXPECT_EQ(lines.back(), R"({"tick":40,"event":"exit","status":0})");
}

TEST_F(SimulationFiles, EscapeWithALockStateIsNoQuit) {
  SimResult result;
  const std::vector<std::string> lines =
      run(with_keys("40:esc+numlock,41:esc+shift", 300), &result);
  EXPECT_FALSE(result.ended);
  EXPECT_EQ(result.last_tick, 300u);
  EXPECT_TRUE(records(lines, "quit").empty());
  EXPECT_EQ(lines.back(), R"({"tick":300,"event":"stop"})");
}

// Events that arrive together are all delivered at the poll that finds them, nested,
// before the game takes its next step: the records of the cycle and the plays (every
// record but the flight frames) around the keys' tick.
TEST_F(SimulationFiles, EventsArrivingTogetherAreAllDeliveredAtOnePoll) {
  struct Case {
    const char* name;
    const char* start;
    const char* keys;
    std::uint64_t ticks;
    std::uint64_t from_tick;  // the records of ticks from_tick..to_tick
    std::uint64_t to_tick;
    std::vector<std::string> expected;  // "event@tick", in trace order
  };
  const std::vector<Case> cases = {
      {"Up and Down on the title cancel: the flight waits for the key",
       "12:00:00",
       "20:up,20:down,60:x,400:n",
       600,
       20,
       61,
       {"play@41", "flight@61", "play@61"}},
      {"Escape behind Up in the box quits at once",
       "12:00:00",
       "10:space,310:up,310:esc",
       400,
       301,
       400,
       {"quit@310", "exit@310"}},
      {"four arrows in the box do not hold up the refill",
       "12:00:00",
       "10:space,337:up,337:down,337:left,337:right,400:n",
       500,
       337,
       345,
       {"play@340"}},
      {"Escape queued behind the title refill quits before the refill plays",
       "06:30:00",
       "13:esc",
       600,
       1,
       600,
       {"quit@13", "exit@13"}},
      {"Escape behind arrows and N in the box quits once",
       "12:00:00",
       "10:space,310:up,310:down,310:N,310:esc",
       400,
       301,
       400,
       {"quit@310", "exit@310"}},
      {"Escape behind arrows and Y in the box quits before a new run",
       "12:00:00",
       "10:space,310:up,310:down,310:y,310:esc",
       400,
       301,
       400,
       {"quit@310", "exit@310"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimOptions options = with_keys(c.keys, c.ticks);
    options.start_tick = parse_start_time(c.start);
    std::vector<std::string> seen;
    for (const std::string& line : run(std::move(options))) {
      if (!records({line}, "frame").empty()) continue;
      const std::string tick = field(line, "tick");
      if (std::stoull(tick) < c.from_tick || std::stoull(tick) > c.to_tick) continue;
      const std::size_t at = line.find("\"event\":\"") + 9;
      seen.push_back(line.substr(at, line.find('"', at) - at) + "@" + tick);
    }
    EXPECT_EQ(seen, c.expected);
  }
}

// Three Left presses within tick 60, while the flight waits for tick 61: written as
// separate arrivals they are three polls apart and add up; at one moment they merge.
TEST_F(SimulationFiles, SeparateArrivalsWithinATickAddUp) {
  const struct {
    const char* keys;
    const char* ship_col;  // at the frame of tick 61
  } cases[] = {
      {"41:space,60.1:left,60.2:left,60.3:left", "17"},
      {"41:space,60.1:left,60.1:left,60.1:left", "19"},
      {"41:space,61:left,61:left,61:left", "19"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    std::string col = "<no frame>";
    for (const std::string& frame : records(run(with_keys(c.keys, 62)), "frame")) {
      if (field(frame, "tick") == "61") col = field(frame, "ship_col");
    }
    EXPECT_EQ(col, c.ship_col);
  }
}

TEST_F(SimulationFiles, TickLimitStopsAsTheClockWouldPassIt) {
  for (const std::uint64_t limit : {0u, 1u, 250u}) {
    SCOPED_TRACE(limit);
    SimResult result;
    const std::vector<std::string> lines = run(with_keys("", limit), &result);
    EXPECT_FALSE(result.ended);
    EXPECT_EQ(result.last_tick, limit);
    EXPECT_EQ(lines.back(), "{\"tick\":" + std::to_string(limit) + ",\"event\":\"stop\"}");
    EXPECT_EQ(records(lines, "stop").size(), 1u);
  }
}

TEST_F(SimulationFiles, SameOptionsGiveTheSameBytes) {
  auto outputs = [&](const std::string& tag) {
    SimOptions options = with_keys("30:space,60:left,61:left,90:up,95:cright,400:esc", 2000);
    options.start_tick = 1573000;  // close to midnight: the clock wraps during the run
    options.screens = {{120, path(tag + ".png")}, {120, path(tag + ".txt")}};
    options.wav_path = path(tag + ".wav");
    std::string trace;
    for (const std::string& line : run(options)) trace += line + "\n";
    return std::vector<std::string>{trace, read_file(path(tag + ".png")),
                                    read_file(path(tag + ".txt")), read_file(path(tag + ".wav"))};
  };
  const std::vector<std::string> first = outputs("first");
  const std::vector<std::string> second = outputs("second");
  ASSERT_GT(records(lines_of(first[0]), "frame").size(), 10u);
  for (std::size_t i = 0; i < first.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(first[i].empty());
    EXPECT_EQ(first[i], second[i]);
  }
}

TEST_F(SimulationFiles, FirstRunStartsFromTheCheckpointGiven) {
  for (const int16 checkpoint : {int16{0}, int16{3000}}) {
    SCOPED_TRACE(checkpoint);
    SimOptions options = with_keys("20:space", 30);
    options.checkpoint = checkpoint;
    const std::vector<std::string> frames = records(run(options), "frame");
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(field(frames[0], "checkpoint"), std::to_string(checkpoint));
    // The title hands over in the middle of a pass; the next pass flies one frame on.
    EXPECT_EQ(field(frames[0], "distance"), std::to_string(checkpoint));
    EXPECT_EQ(field(frames[1], "distance"), std::to_string(checkpoint + 1));
  }
}

TEST_F(SimulationFiles, RefusedSixteenColourModeRunsTheFallback) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused);
    SimOptions options = with_keys("20:space", 30);
    options.sixteen_colour_refused = refused;
    const std::vector<std::string> frames = records(run(options), "frame");
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(field(frames[0], "colour_table"), refused ? "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]"
                                                        : "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]");
  }
}

TEST_F(SimulationFiles, ScreenAtATickOrAtTheProgramsEnd) {
  SimOptions options = with_keys("60:esc", 1000);
  options.screens = {{30, path("title.txt")}, {500, path("end.txt")}, {500, path("end.png")}};
  SimResult result;
  run(options, &result);
  ASSERT_TRUE(result.ended);
  const std::vector<std::string> title = lines_of(read_file(path("title.txt")));
  ASSERT_EQ(title.size(), 25u);
  bool prompt_shown = false;
  for (const std::string& line : title) {
    prompt_shown = prompt_shown || line.find("PRESS ANY KEY TO START") != std::string::npos;
  }
  EXPECT_TRUE(prompt_shown);
  // Tick 500 never came: the picture is the screen the program ended on, the cleared
  // text screen.
  const std::vector<std::string> end = lines_of(read_file(path("end.txt")));
  ASSERT_EQ(end.size(), 25u);
  for (const std::string& line : end) EXPECT_EQ(line, std::string(40, ' '));
  EXPECT_EQ(read_file(path("end.png")).substr(1, 3), "PNG");
}

TEST_F(SimulationFiles, ScreenIsTakenAsTheClockLeavesItsTick) {
  // The picture taken as the clock leaves tick 45 of a longer run is the screen of a
  // run stopped right there, not one of a tick later: keys arrive and the flight moves on.
  const std::string keys = "40:space,44:left,45:left,46:down";
  SimOptions running = with_keys(keys, 200);
  running.screens = {{45, path("running.txt")}, {45, path("running.png")}};
  run(running);
  SimOptions stopped = with_keys(keys, 45);
  stopped.screens = {{9999, path("stopped.txt")}, {9999, path("stopped.png")}};
  run(stopped);
  SimOptions later = with_keys(keys, 46);
  later.screens = {{9999, path("later.txt")}};
  run(later);
  EXPECT_EQ(read_file(path("running.txt")), read_file(path("stopped.txt")));
  EXPECT_EQ(read_file(path("running.png")), read_file(path("stopped.png")));
  EXPECT_NE(read_file(path("running.txt")), read_file(path("later.txt")));
}

TEST_F(SimulationFiles, WavHoldsTheSpeakerOutputOfEveryTick) {
  SimOptions options = with_keys("", 100);
  options.wav_path = path("title.wav");
  run(options);
  const std::string wav = read_file(path("title.wav"));
  ASSERT_GE(wav.size(), 44u);
  auto u32 = [&](std::size_t at) {
    return std::uint32_t{static_cast<unsigned char>(wav[at])} |
           std::uint32_t{static_cast<unsigned char>(wav[at + 1])} << 8 |
           std::uint32_t{static_cast<unsigned char>(wav[at + 2])} << 16 |
           std::uint32_t{static_cast<unsigned char>(wav[at + 3])} << 24;
  };
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(u32(24), 48000u);
  EXPECT_EQ(u32(40), wav.size() - 44);
  // 100 ticks of 65536 / 1193182 s at 48000 Hz.
  const double expected_samples = 100.0 * 65536.0 / 1193182.0 * 48000.0;
  EXPECT_NEAR(static_cast<double>(wav.size() - 44) / 2.0, expected_samples, 1.0);
  // The title tune sounds: not every sample is the same.
  EXPECT_NE(wav.find_first_not_of(wav[44], 44), std::string::npos);
}

TEST_F(SimulationFiles, ObserverCanStopTheRun) {
  SimOptions options = with_keys("20:space", 100000);
  options.trace_path = path("trace.jsonl");
  Simulation simulation(options);
  int frames = 0;
  simulation.set_frame_observer([&](const GameState&, bool) {
    if (++frames == 5) throw SimulationStop{};
  });
  const SimResult result = simulation.run();
  EXPECT_FALSE(result.ended);
  const std::vector<std::string> lines = lines_of(read_file(path("trace.jsonl")));
  EXPECT_EQ(records(lines, "frame").size(), 5u);
  EXPECT_EQ(records(lines, "stop").size(), 1u);
  EXPECT_EQ(lines.back().find(R"("event":"stop")"), lines.back().find("\"event\""));
}

TEST_F(SimulationFiles, UnwritableOutputIsReportedBeforeAnythingRuns) {
  SimOptions options;
  options.trace_path = path("trace.jsonl");
  options.screens = {{10, path("missing/dir/title.png")}};
  Simulation simulation(options);
  const std::string error = simulation.open_outputs();
  EXPECT_NE(error.find("missing/dir/title.png"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_EQ(simulation.backend().tick(), 0u);
  // Nothing is left of the trace that could have been written.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
}

}  // namespace
}  // namespace lh
