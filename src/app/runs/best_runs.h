// The ten best runs ever played on this machine, each kept as the session's demo up
// to that run's end, so that it replays as it was played: the runs before it in the
// session included, since the checkpoint and the best score carry over from them.
//
// They live in the game's state folder beside the last session: best-runs.txt lists
// them, best first, and each names its demo file there:
//
//   lunar-hopper-best-runs 1
//   run 1526.3097 1526.3097 183 0 crash 223 2026-12-30T12:40:05 1.0 best-run-20261230-124005-223.demo
//
// A run line gives its score, the session's best score at its end, the distance, the
// checkpoint, the ending, the tick it ended in, the local date and time, the game
// version that recorded it and its demo file. Every file is written whole under a
// temporary name and then takes its own, so a crash leaves the list as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/demo/demo_file.h"
#include "app/runs/run_facts.h"

namespace lh {

constexpr std::size_t kBestRunsKept = 10;
// Tries at a free demo name: runs that ended in the same second of the same tick.
constexpr int kBestRunNameAttempts = 10;

struct BestRun {
  RunFacts facts;
  std::string date;          // local date and time it ended, 2026-12-30T12:40:05
  std::string game_version;  // of the game that recorded it
  std::string demo_file;     // its demo's name in the state folder

  // Only the game that recorded a run replays it as it was.
  bool replayable() const { return game_version == lh::game_version(); }
};

// A list that is not one this game wrote: the message is one line.
class BestRunsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string write_best_runs(const std::vector<BestRun>& runs);
// Strict: any line out of its form throws BestRunsError.
std::vector<BestRun> read_best_runs(std::string_view text);

// Where a run of this score would rank among these (1 is the best), if among the ten
// kept: below every run of the same score already kept, which came first.
std::optional<std::size_t> rank_of_score(const std::vector<BestRun>& runs, single score);

// Puts a run among these at the rank its score earns, if among the ten. Gives the
// rank (1 is the best) and the run that fell off the end, if one did.
struct PlacedRun {
  std::size_t rank = 0;
  std::optional<BestRun> dropped;
};
std::optional<PlacedRun> place_best_run(std::vector<BestRun>& runs, const BestRun& run);

// The name a run's demo is kept under: best-run-20261230-124005-223.demo for the run
// that ended at that date in tick 223; a second try at the same name adds "-2", and so on.
std::string best_run_demo_name(std::string_view date, std::uint64_t end_tick, int attempt);

// The list --best prints: rank, score, distance, ending, date, and the demo; a run
// another game version recorded is marked as not replayable.
std::string best_runs_listing(const std::vector<BestRun>& runs,
                              const std::filesystem::path& folder);

// The best runs of one state folder.
class BestRunsFolder {
 public:
  explicit BestRunsFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

  const std::filesystem::path& folder() const { return folder_; }

  // The list as kept; empty when there is none yet. Throws BestRunsError for a list
  // that cannot be read or is damaged.
  std::vector<BestRun> list() const;

  // Keeps a run that ranks among the ten: its demo (the session up to its end) as a
  // new file, then the list, then the demo that fell off the list goes. Returns its
  // rank, or none when it did not rank. Throws BestRunsError when a file cannot be
  // read or written; the list is then as it was.
  std::optional<std::size_t> keep(const RunFacts& facts, const Demo& demo,
                                  const std::string& date);

  // The demo of the run at this rank (1 is the best). Throws BestRunsError naming
  // why it cannot be replayed: no such rank, another game version.
  std::filesystem::path replayable_demo(std::size_t rank) const;

 private:
  std::filesystem::path list_path() const { return folder_ / "best-runs.txt"; }

  std::filesystem::path folder_;  // the game's state folder
};

// The local date and time of a moment, as a run's date: 2026-12-30T12:40:05.
std::string local_date_time(std::time_t moment);

}  // namespace lh
