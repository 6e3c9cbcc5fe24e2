// The best runs of one state folder: the list and the demos as files, each written
// whole. Apart from the ranking and the formats (best_runs.cpp), which the page shares.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "app/files/input_file.h"
#include "app/files/whole_file.h"
#include "app/runs/best_runs.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLargestList = 64 * 1024;  // ten lines of well under 200 bytes each

// Holds the state folder to this game alone while it reads, changes and writes the list:
// two games ending runs at once would otherwise each write the list they read, the last
// one losing the other's run and leaving its demo in the folder with no entry. The lock
// is on the folder itself, so it leaves no file behind, and it goes with the process if
// the game dies holding it.
class FolderLock {
 public:
  explicit FolderLock(const fs::path& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) throw BestRunsError("cannot open " + folder.string() + ": " + std::strerror(errno));
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd_);
      throw BestRunsError("cannot lock " + folder.string() + ": " + std::strerror(error));
    }
  }
  ~FolderLock() { ::close(fd_); }  // closing lets the lock go
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

}  // namespace

std::vector<BestRun> BestRunsFolder::list() const {
  try {
    return read_best_runs(read_input_file(list_path().string(), kLargestList));
  } catch (const InputFileError& error) {
    if (error.error_number() == ENOENT) return {};  // none kept yet
    throw BestRunsError("cannot read " + list_path().string() + ": " + error.what());
  } catch (const BestRunsError& error) {
    throw BestRunsError(list_path().string() + ": " + error.what());
  }
}

std::optional<std::size_t> BestRunsFolder::keep(const RunFacts& facts, const Demo& demo,
                                                const std::string& date) {
  if (!rank_of_score(list(), facts.score)) return std::nullopt;  // most runs: no lock needed

  std::error_code made;
  fs::create_directories(folder_, made);
  const FolderLock lock(folder_);
  std::vector<BestRun> runs = list();  // again: another game may have changed it meanwhile
  if (!rank_of_score(runs, facts.score)) return std::nullopt;
  BestRun run{facts, date, demo.game_version, {}};
  const std::string demo_text = write_demo(demo);
  for (int attempt = 1; run.demo_file.empty(); ++attempt) {
    const std::string name = best_run_demo_name(date, facts.end_tick, attempt);
    const std::string error = write_whole_file(folder_ / name, demo_text, false);
    if (error == "exists" && attempt < kBestRunNameAttempts) continue;
    if (!error.empty()) throw BestRunsError("cannot write " + (folder_ / name).string() + ": " + error);
    run.demo_file = name;
  }

  const std::optional<PlacedRun> placed = place_best_run(runs, run);
  if (const std::string error = write_whole_file(list_path(), write_best_runs(runs), true);
      !error.empty()) {
    std::error_code ignored;
    fs::remove(folder_ / run.demo_file, ignored);
    throw BestRunsError("cannot write " + list_path().string() + ": " + error);
  }
  if (placed->dropped) {
    std::error_code ignored;  // a demo left over is only a file no list names
    fs::remove(folder_ / placed->dropped->demo_file, ignored);
  }
  return placed->rank;
}

fs::path BestRunsFolder::replayable_demo(std::size_t rank) const {
  const std::vector<BestRun> runs = list();
  if (rank < 1 || rank > runs.size()) {
    throw BestRunsError("there is no best run " + std::to_string(rank) + ": " +
                        std::to_string(runs.size()) + " kept in " + folder_.string());
  }
  const BestRun& run = runs[rank - 1];
  if (!run.replayable()) {
    throw BestRunsError("best run " + std::to_string(rank) + " was recorded by game version " +
                        lh::quoted(run.game_version) + "; this is version " +
                        lh::quoted(game_version()) + ": it cannot be replayed");
  }
  return folder_ / run.demo_file;
}

}  // namespace lh
