// The built lunar-hopper-sim program: exit status and messages at its edges.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/test_files.h"

namespace {

namespace fs = std::filesystem;

using lh::testing::read_file;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

class SimProgram : public lh::testing::TestDirectory {
 protected:
  // Runs the program with arguments (already quoted for the shell), from the test's
  // directory.
  Outcome run(const std::string& arguments) const {
    const std::string command =
        "cd '" + dir_.string() + "' && '" LH_SIM_PROGRAM "' " + arguments + " >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = read_file(dir_ / "out.txt");
    outcome.err = read_file(dir_ / "err.txt");
    return outcome;
  }
};

TEST_F(SimProgram, BadInputIsOneLineOnStandardErrorAndStatusTwo) {
  const struct {
    const char* arguments;
    const char* named;
  } cases[] = {
      {"--bogus", "--bogus"},
      {"--checkpoint 500", "500"},
      {"--keys 5:up+meta --trace -", "meta"},
      {"--trace trace.jsonl --screen 10:no/such/dir/a.png", "no/such/dir/a.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome outcome = run(c.arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    ASSERT_FALSE(outcome.err.empty());
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
    EXPECT_NE(outcome.err.find(c.named), std::string::npos) << outcome.err;
  }
  // The unwritable picture stopped the program before it simulated a tick.
  EXPECT_EQ(read_file(dir_ / "trace.jsonl"), "");
}

TEST_F(SimProgram, StatusZeroWhenTheProgramEndsOrIsStopped) {
  const struct {
    const char* arguments;
    const char* last_line;
  } cases[] = {
      {"--keys 5:esc --trace -", "{\"tick\":5,\"event\":\"exit\",\"status\":0}\n"},
      {"--ticks 3 --trace -", "{\"tick\":3,\"event\":\"stop\"}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome outcome = run(c.arguments);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    const std::string last = c.last_line;
    ASSERT_GE(outcome.out.size(), last.size());
    EXPECT_EQ(outcome.out.substr(outcome.out.size() - last.size()), last);
  }
}

}  // namespace
