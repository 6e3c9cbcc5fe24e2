// The best runs kept: where a score ranks, the list file read strictly, the folder
// keeping ten demos and dropping the eleventh, and a kept demo replaying to the very
// facts it was kept for.
#include "app/runs/best_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/runs/run_watcher.h"
#include "app/simulator/key_list.h"
#include "app/simulator/simulation.h"
#include "app/test_files.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

// Both scores are set alike, and the version is this build's own, so a run counts as replayable
// until a test overwrites game_version. Runs made without a second argument share one demo name.
BestRun run_scoring(single score, std::string demo_file = "best-run-20261230-124005-1.demo") {
  BestRun run;
  run.facts.score = score;
  run.facts.high_score = score;
  run.facts.distance = 183;
  run.facts.ending = RunEnding::crash;
  run.facts.end_tick = 223;
  run.date = "2026-12-30T12:40:05";
  run.game_version = std::string(game_version());
  run.demo_file = std::move(demo_file);
  return run;
}

// Keeps the order given and does not sort, so callers pass the best score first: read_best_runs
// refuses a list with a better run below a worse one.
std::vector<BestRun> runs_scoring(std::initializer_list<single> scores) {
  std::vector<BestRun> runs;
  for (const single score : scores) runs.push_back(run_scoring(score));
  return runs;
}

// A rank counts from 1 and is one more than the number of kept runs that score as well or better.
// For 200 against {300, 200} both count, so the rank is 3. For 1.5 against the ten kept, the eight
// from 9 to 2 count, so it is 9. For 1 against the same ten all count, and an eleventh place is no
// rank.
TEST(BestRuns, RankOfAScore) {
  const struct {
    const char* name;
    std::vector<BestRun> kept;
    single score;
    std::optional<std::size_t> rank;
  } cases[] = {
      {"the first run kept", {}, 0, 1},
      {"better than every one", runs_scoring({300, 200}), 301, 1},
      {"between two", runs_scoring({300, 200}), 250, 2},
      {"a tie ranks below the run that came first", runs_scoring({300, 200}), 200, 3},
      {"the tenth place", runs_scoring({9, 8, 7, 6, 5, 4, 3, 2, 1}), 0, 10},
      {"ten better or as good: not kept", runs_scoring({9, 8, 7, 6, 5, 4, 3, 2, 1, 1}), 1,
       std::nullopt},
      {"ten kept, better than the last", runs_scoring({9, 8, 7, 6, 5, 4, 3, 2, 1, 1}), 1.5f, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rank_of_score(c.kept, c.score), c.rank);
  }
}

TEST(BestRuns, ListReadsBackWhatWasWrittenAndRefusesAnythingElse) {
  std::vector<BestRun> runs = runs_scoring({123975.14f, 1526.3097f, 0.1f});
  // These values differ from what run_scoring sets, so a field lost or swapped in the text shows
  // up below. A run of another game version must still be readable; only replaying it is refused.
  runs[1].facts.ending = RunEnding::quit;
  runs[1].facts.checkpoint = 4000;
  runs[2].game_version = "0.9";
  const std::string text = write_best_runs(runs);
  const std::vector<BestRun> read = read_best_runs(text);
  ASSERT_EQ(read.size(), runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(read[i].facts.score, runs[i].facts.score);  // exactly: the shortest exact text
    EXPECT_EQ(read[i].facts.ending, runs[i].facts.ending);
    EXPECT_EQ(read[i].facts.checkpoint, runs[i].facts.checkpoint);
    EXPECT_EQ(read[i].game_version, runs[i].game_version);
  }
  // Writing the runs again also covers the fields not compared one by one above, such as the date
  // and the demo's name.
  EXPECT_EQ(write_best_runs(read), text);

  const std::string header = "lunar-hopper-best-runs 1\n";
  // In order: score, best score, distance, checkpoint, ending, end tick, date, game version, demo
  // file. It has no newline of its own, so header + good is the cut line, while the other cases
  // add one.
  const std::string good = "run 5 5 183 0 crash 223 2026-12-30T12:40:05 1.0 best-run-a.demo";
  std::string eleven = header;
  // Equal scores are in order and a repeated demo name is accepted, so the count is the only thing
  // wrong with this list.
  for (int i = 0; i < 11; ++i) eleven += good + "\n";
  const struct {
    const char* name;
    std::string text;
  } bad[] = {
      {"empty", ""},
      {"another format", "lunar-hopper-best-runs 2\n"},
      {"the last line cut", header + good},
      {"a field missing", header + "run 5 5 183 0 crash 223 2026-12-30T12:40:05 1.0\n"},
      {"two blanks", header + "run 5  5 183 0 crash 223 2026-12-30T12:40:05 1.0 best-run-a.demo\n"},
      {"a negative score", header + "run -5 5 183 0 crash 223 2026-12-30T12:40:05 1.0 best-run-a.demo\n"},
      {"not a number", header + "run nan 5 183 0 crash 223 2026-12-30T12:40:05 1.0 best-run-a.demo\n"},
      {"an unknown ending", header + "run 5 5 183 0 landed 223 2026-12-30T12:40:05 1.0 best-run-a.demo\n"},
      {"a date out of form", header + "run 5 5 183 0 crash 223 2026-12-30 1.0 best-run-a.demo\n"},
      {"a demo in another folder",
       header + "run 5 5 183 0 crash 223 2026-12-30T12:40:05 1.0 best-run-../../x.demo\n"},
      {"a better run below a worse",
       header + good + "\n" + "run 6 6 183 0 crash 223 2026-12-30T12:40:05 1.0 best-run-b.demo\n"},
      {"more than ten", eleven},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(read_best_runs(c.text), BestRunsError);
  }
}

// The folder does not exist when a test starts: keep() has to make it, or the test does so itself
// to plant a list file.
class BestRunsFiles : public testing::TestDirectory {
 protected:
  fs::path folder() const { return dir_ / "state"; }
  std::vector<std::string> names() const { return testing::names_in(folder()); }
};

// The demo has no key presses; its end tick is the mark by which a test tells one demo file from
// another.
Demo demo_ending_at(std::uint64_t end_tick) {
  Demo demo;
  demo.start_tick = 786521;
  demo.end_tick = end_tick;
  return demo;
}

TEST_F(BestRunsFiles, KeepsTheTenBestAndTheirDemosOnly) {
  BestRunsFolder best(folder());
  EXPECT_TRUE(best.list().empty());  // no folder yet: nothing kept, no fault
  // The first ten scores fill the list. Then 5 would rank eleventh and is not kept, and 95 takes
  // rank 2 and pushes out the 10, whose demo must go too.
  const single scores[] = {50, 70, 10, 90, 30, 100, 20, 80, 60, 40, 5, 95};
  for (std::size_t i = 0; i < std::size(scores); ++i) {
    RunFacts facts;
    facts.score = scores[i];
    facts.end_tick = 100 + i;  // a demo of its own each
    // Every run has the same date, so the date alone cannot keep the demo files' names apart.
    best.keep(facts, demo_ending_at(facts.end_tick), "2026-12-30T12:40:05");
  }
  const std::vector<BestRun> runs = best.list();
  std::vector<single> kept;
  std::vector<std::string> files{"best-runs.txt"};
  for (const BestRun& run : runs) {
    kept.push_back(run.facts.score);
    files.push_back(run.demo_file);
    // The end tick is different for each run, so equal ticks show that the list names the run's
    // own demo and not another's.
    EXPECT_EQ(read_demo_file((folder() / run.demo_file).string()).end_tick, run.facts.end_tick);
  }
  EXPECT_EQ(kept, (std::vector<single>{100, 95, 90, 80, 70, 60, 50, 40, 30, 20}));
  std::sort(files.begin(), files.end());
  // The 10 and the 5 left with their demos; no temporary file stays behind.
  EXPECT_EQ(names(), files);

  RunFacts worse;
  worse.score = 20;  // as good as the tenth, which came first
  EXPECT_EQ(best.keep(worse, demo_ending_at(1), "2026-12-30T12:40:05"), std::nullopt);
  EXPECT_EQ(names(), files);
}

// Two games ending runs at the same time, each with a folder object of its own (as two
// processes have): every run that ranks is in the list, and every demo left in the
// folder is one the list names.
TEST_F(BestRunsFiles, TwoGamesKeepingAtOnceLoseNoRunAndLeaveNoStrayDemo) {
  // More than ten runs each, so the games also drop demos while the other is writing.
  constexpr int kRunsEach = 30;
  // The folder object is made inside the thread, so the two games share nothing but the files on
  // disk. The first ticks, 1000 and 2000, keep their demos apart: 1000 to 1029 and 2000 to 2029.
  auto game = [this](int first_tick) {
    BestRunsFolder best(folder());
    for (int i = 0; i < kRunsEach; ++i) {
      RunFacts facts;
      facts.score = static_cast<single>(1 + i);  // each run better than the last
      facts.end_tick = static_cast<std::uint64_t>(first_tick + i);
      best.keep(facts, demo_ending_at(facts.end_tick), "2026-12-30T12:40:05");
    }
  };
  std::thread other(game, 1000);
  game(2000);
  // Both games must be done before the list is read, and a thread still joinable when destroyed
  // would end the program.
  other.join();

  const std::vector<BestRun> runs = BestRunsFolder(folder()).list();
  std::vector<single> kept;
  std::vector<std::string> files{"best-runs.txt"};
  for (const BestRun& run : runs) {
    // Had one game written its list over a run the other had just added, one of a pair of equal
    // scores would be missing here.
    kept.push_back(run.facts.score);
    files.push_back(run.demo_file);
  }
  // The five best scores of each game, in pairs.
  EXPECT_EQ(kept, (std::vector<single>{30, 30, 29, 29, 28, 28, 27, 27, 26, 26}));
  std::sort(files.begin(), files.end());
  EXPECT_EQ(names(), files);
}

TEST_F(BestRunsFiles, ADamagedListIsNeitherReplacedNorAddedTo) {
  fs::create_directories(folder());
  const std::string damaged = "lunar-hopper-best-runs 1\nrun five\n";
  // The header is good and only the run line is bad. The temporary stream closes at the end of
  // this statement, so the text is on disk before keep() reads it.
  std::ofstream(folder() / "best-runs.txt") << damaged;
  BestRunsFolder best(folder());
  RunFacts facts;
  facts.score = 10;
  EXPECT_THROW(best.keep(facts, demo_ending_at(5), "2026-12-30T12:40:05"), BestRunsError);
  EXPECT_EQ(testing::read_file(folder() / "best-runs.txt"), damaged);
  // No demo may be left behind either, since the list that would have to name it was not changed.
  EXPECT_EQ(names(), std::vector<std::string>{"best-runs.txt"});
}

TEST_F(BestRunsFiles, OnlyARunOfThisGameVersionReplays) {
  fs::create_directories(folder());
  std::vector<BestRun> runs = runs_scoring({300, 200});
  runs[1].game_version = "0.9";
  runs[1].demo_file = "best-run-old.demo";
  std::ofstream(folder() / "best-runs.txt") << write_best_runs(runs);
  const BestRunsFolder best(folder());

  EXPECT_EQ(best.replayable_demo(1), folder() / runs[0].demo_file);
  // Rank 0 lies before the first, 2 is the run of version 0.9, and 3 lies past the end of a list
  // of two.
  for (const std::size_t rank : {std::size_t{0}, std::size_t{2}, std::size_t{3}}) {
    SCOPED_TRACE(rank);
    EXPECT_THROW(best.replayable_demo(rank), BestRunsError);
  }
  const std::string listing = best_runs_listing(best.list(), folder());
  const std::size_t first = listing.find("\n   1 ");
  const std::size_t second = listing.find("\n   2 ");
  ASSERT_NE(first, std::string::npos) << listing;
  ASSERT_NE(second, std::string::npos) << listing;
  EXPECT_NE(listing.find("300"), std::string::npos);
  // Searching from either row finds the same place only if the first row does not hold the words.
  // Both searches finding nothing would also be equal; the next check rules that out.
  EXPECT_EQ(listing.find("not replayable", first), listing.find("not replayable", second));
  EXPECT_NE(listing.find("not replayable: recorded by game version 0.9", second),
            std::string::npos)
      << listing;
}

// A session of two runs on the simulator, each run's demo cut at its end as the
// window game keeps it: replayed, each gives back the facts it ended with.
TEST_F(BestRunsFiles, AKeptDemoReplaysToTheFactsItWasKeptFor) {
  // Two flights: space starts the first, y asks for another after the blow-up, and space starts
  // the second.
  const std::vector<TimedInput> keys = parse_key_list("40:space,300:y,340:space");
  Demo session = demo_ending_at(0);
  // The simulation below keeps its default start tick, so this has to be the same tick for a
  // replay to begin alike.
  session.start_tick = HeadlessBackend::kNoonTick;
  BestRunsFolder best(folder());
  std::vector<RunFacts> ended;

  SimOptions options;
  options.ticks = 700;
  Simulation simulation(std::move(options));
  for (const TimedInput& key : keys) simulation.backend().schedule(key);
  RunWatcher watcher([&] { return simulation.backend().tick(); },
                     [&](const RunFacts& facts) {
                       Demo demo = session;
                       for (const TimedInput& key : keys) {
                         // A press on the end tick itself still belongs to the demo. With the
                         // first run ending at tick 223, its demo holds only 40:space; the second
                         // run's holds all three presses, because each demo begins at the
                         // session's start.
                         if (key.at.tick <= facts.end_tick) demo.events.push_back(key);
                       }
                       demo.end_tick = facts.end_tick;
                       best.keep(facts, demo, "2026-12-30T12:40:05");
                       ended.push_back(facts);
                     });
  // The watcher needs the game's state and its events from the start, so both are connected before
  // run(), during which the callback above keeps the demos.
  watcher.watch(simulation.game().state());
  simulation.set_event_observer([&](GameEvent event) { watcher.on_event(event); });
  simulation.run();
  ASSERT_EQ(ended.size(), 2u);

  for (const BestRun& run : best.list()) {
    SCOPED_TRACE(run.demo_file);
    const Demo demo = read_demo_file((folder() / run.demo_file).string());
    SimOptions replay;
    replay.start_tick = demo.start_tick;
    replay.inputs = demo.events;
    // The replay stops on the very tick the run ended, so the ending must still be noted on that
    // last tick. The second demo plays both runs again, and last_run is then the second.
    replay.ticks = demo.end_tick;
    const RunFacts facts = Simulation(std::move(replay)).run().last_run;
    EXPECT_EQ(facts.score, run.facts.score);
    EXPECT_EQ(facts.high_score, run.facts.high_score);
    EXPECT_EQ(facts.distance, run.facts.distance);
    EXPECT_EQ(facts.ending, run.facts.ending);
    EXPECT_EQ(facts.end_tick, run.facts.end_tick);
  }
  // The second run's best score carries over from the first.
  EXPECT_EQ(ended[1].high_score, std::max(ended[0].score, ended[1].score));
}

}  // namespace
}  // namespace lh
