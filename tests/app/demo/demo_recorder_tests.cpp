#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/demo/demo_recorder.h"
#include "app/test_files.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

using lh::testing::names_in;
using lh::testing::read_file;

class DemoRecorderTest : public lh::testing::TestDirectory {};

TEST_F(DemoRecorderTest, WritesEachLineAsItComesToEveryFile) {
  Demo header;
  header.start_tick = 786521;
  const std::vector<fs::path> files{dir_ / "session.demo",
                                    dir_ / "state" / "lunar-hopper" / "last-session.demo"};
  std::string error;
  auto recorder = DemoRecorder::open(files, header, error);
  ASSERT_NE(recorder, nullptr) << error;
  const TimedInput key{{41, 0}, KeyPress{57, 0, ' '}};
  const TimedInput quit{{90, 1}, QuitCause::close};
  recorder->record(key);
  // What was played so far is in the files already, without its end: a session cut
  // short, should the game stop here.
  for (const fs::path& file : files) {
    EXPECT_EQ(read_file(file), demo_header_lines(header) + demo_event_line(key));
    EXPECT_EQ(read_demo(read_file(file)).cut_short_after_line, 5);
  }
  recorder->record(quit);
  EXPECT_EQ(recorder->finish(90), "");
  for (const fs::path& file : files) {
    const Demo demo = read_demo_file(file.string());
    EXPECT_EQ(demo.start_tick, 786521u);
    ASSERT_EQ(demo.events.size(), 2u);
    EXPECT_EQ(demo.events[1].at, (InputMoment{90, 1}));
    EXPECT_EQ(demo.end_tick, 90u);
  }
}

TEST_F(DemoRecorderTest, AFileThatCannotBeWrittenIsNamedAndNothingIsRecorded) {
  std::ofstream(dir_ / "plain") << "a file, not a folder";
  const std::vector<fs::path> files{dir_ / "good.demo", dir_ / "plain" / "last-session.demo"};
  std::string error;
  EXPECT_EQ(DemoRecorder::open(files, Demo{}, error), nullptr);
  EXPECT_NE(error.find((dir_ / "plain" / "last-session.demo").string()), std::string::npos)
      << error;
}


TimedInput key_at(std::uint64_t tick, std::uint8_t scan) {
  return {{tick, 0}, KeyPress{scan, 0, -1}};
}

// Two games at once: the place always holds one whole session, never a mix of the
// two, and once both have ended, the one that ended last.
TEST_F(DemoRecorderTest, TwoGamesAtOnceNeverMixAndTheLastToEndWins) {
  const fs::path place = dir_ / "last-session.demo";
  Demo first_header;
  first_header.start_tick = 1000;
  Demo second_header;
  second_header.start_tick = 2000;
  std::string error;
  auto first = DemoRecorder::open({place}, first_header, error);
  ASSERT_NE(first, nullptr) << error;
  first->record(key_at(10, 30));
  auto second = DemoRecorder::open({place}, second_header, error);
  ASSERT_NE(second, nullptr) << error;
  // Each session is whole where it is, keys and start from one game only.
  const auto expect_session = [&](std::uint32_t start, std::vector<std::uint8_t> scans) {
    const Demo demo = read_demo_file(place.string());
    EXPECT_EQ(demo.start_tick, start);
    ASSERT_EQ(demo.events.size(), scans.size());
    for (std::size_t i = 0; i < scans.size(); ++i) {
      EXPECT_EQ(std::get<KeyPress>(demo.events[i].what).scan, scans[i]);
    }
  };
  expect_session(2000, {});
  second->record(key_at(20, 40));
  first->record(key_at(20 + kRetakePlaceTicks, 31));  // five seconds on: it takes it back
  expect_session(1000, {30, 31});
  second->record(key_at(30, 41));
  EXPECT_EQ(second->finish(30), "");
  expect_session(2000, {40, 41});
  first->record(key_at(200, 32));
  EXPECT_EQ(first->finish(200), "");
  expect_session(1000, {30, 31, 32});
  EXPECT_EQ(read_demo_file(place.string()).cut_short_after_line, 0);
  EXPECT_EQ(names_in(dir_), std::vector<std::string>{"last-session.demo"});
}

// A game killed mid-session leaves its session up to its last input, and the next
// game clears the temporary name it left behind.
TEST_F(DemoRecorderTest, AKilledGameLeavesItsSessionUpToItsLastInput) {
  const fs::path place = dir_ / "last-session.demo";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    auto recorder = DemoRecorder::open({place}, Demo{}, error);
    if (recorder) {
      recorder->record(key_at(41, 57));
      recorder->record(key_at(90, 1));
    }
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  const Demo kept = read_demo_file(place.string());
  EXPECT_EQ(kept.cut_short_after_line, 6);
  ASSERT_EQ(kept.events.size(), 2u);
  EXPECT_EQ(kept.end_tick, 90u);
  EXPECT_EQ(names_in(dir_).size(), 2u);  // the killed game's own name for its file
  std::string error;
  auto next = DemoRecorder::open({place}, Demo{}, error);
  ASSERT_NE(next, nullptr) << error;
  EXPECT_EQ(next->finish(5), "");
  EXPECT_EQ(names_in(dir_), std::vector<std::string>{"last-session.demo"});
}

// A link is followed to the file it names and kept; what is no file to write is
// refused before anything is written.
TEST_F(DemoRecorderTest, ALinkIsFollowedAndWhatIsNoFileIsRefused) {
  std::ofstream(dir_ / "target.demo") << "old";
  fs::create_symlink(dir_ / "target.demo", dir_ / "link.demo");
  fs::create_symlink(dir_ / "nowhere.demo", dir_ / "dangling.demo");
  fs::create_symlink(dir_ / "loop.demo", dir_ / "loop.demo");
  ASSERT_EQ(::mkfifo((dir_ / "pipe.demo").c_str(), 0600), 0);
  fs::create_directory(dir_ / "folder.demo");
  std::string error;
  auto recorder = DemoRecorder::open({dir_ / "link.demo"}, Demo{}, error);
  ASSERT_NE(recorder, nullptr) << error;
  EXPECT_EQ(recorder->finish(0), "");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.demo"));
  EXPECT_EQ(read_demo_file((dir_ / "target.demo").string()).end_tick, 0u);
  const struct {
    std::string name;
    std::string why;
  } refused[] = {
      {"dangling.demo", "a link to nothing"},
      {"loop.demo", "a loop of links"},
      {"pipe.demo", "a named pipe, not a file"},
      {"folder.demo", "a directory, not a file"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DemoRecorder::open({dir_ / c.name}, Demo{}, error), nullptr);
    EXPECT_EQ(error, "cannot record the session in " + (dir_ / c.name).string() + ": " + c.why);
  }
  EXPECT_FALSE(fs::exists(dir_ / "nowhere.demo"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "dangling.demo"));
}

// Sets an environment variable for the test's span, or unsets it (nullopt).
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(LastSession, LivesInTheStateHomeOrInHomesLocalState) {
  const struct {
    std::optional<std::string> state_home;
    std::optional<std::string> home;
    std::string path;
  } cases[] = {
      {"/var/state", "/home/p", "/var/state/lunar-hopper/last-session.demo"},
      {std::nullopt, "/home/p", "/home/p/.local/state/lunar-hopper/last-session.demo"},
      {"", "/home/p", "/home/p/.local/state/lunar-hopper/last-session.demo"},
      {"relative/state", "/home/p", "/home/p/.local/state/lunar-hopper/last-session.demo"},
      {std::nullopt, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const ScopedVariable state("XDG_STATE_HOME", c.state_home);
    const ScopedVariable home("HOME", c.home);
    EXPECT_EQ(last_session_path().string(), c.path);
  }
}

}  // namespace
}  // namespace lh
