#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>

#include "app/files/whole_file.h"
#include "app/test_files.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

using lh::testing::names_in;
using lh::testing::read_file;

class WholeFileTest : public lh::testing::TestDirectory {};

TEST_F(WholeFileTest, ANewFileNeverReplacesOneThatIsThere) {
  const fs::path place = dir_ / "shot.png";
  EXPECT_EQ(write_whole_file(place, "first", false), "");
  EXPECT_EQ(write_whole_file(place, "second", false), "exists");
  EXPECT_EQ(read_file(place), "first");
  EXPECT_EQ(write_whole_file(place, "third", true), "");
  EXPECT_EQ(read_file(place), "third");
  EXPECT_EQ(names_in(dir_).size(), 1u);
}

// A write that fails part way (here a file size limit, as a full disk would) leaves
// the file that was there as it was, and no temporary file.
TEST_F(WholeFileTest, AFailedWriteLeavesTheOldFileWhole) {
  const fs::path place = dir_ / "config";
  std::ofstream(place) << "old settings";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string error = write_whole_file(place, std::string(100000, 'x'), true);
    ::_exit(error == "File too large" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(read_file(place), "old settings");
  EXPECT_EQ(names_in(dir_).size(), 1u);
}

}  // namespace
}  // namespace lh
