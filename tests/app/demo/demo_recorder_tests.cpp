#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "app/demo/demo_recorder.h"
#include "app/test_files.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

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
  const DemoEvent key{{41, 0}, KeyPress{57, 0, ' '}};
  const DemoEvent quit{{90, 1}, QuitRequest{QuitKind::close}};
  recorder->record(key);
  // What was played so far is in the files already, without its end.
  for (const fs::path& file : files) {
    EXPECT_EQ(read_file(file), demo_header_lines(header) + demo_event_line(key));
    EXPECT_THROW(read_demo(read_file(file)), DemoError);
  }
  recorder->record(quit);
  EXPECT_EQ(recorder->finish(90), "");
  for (const fs::path& file : files) {
    const Demo demo = read_demo_file(file.string());
    EXPECT_EQ(demo.start_tick, 786521u);
    ASSERT_EQ(demo.events.size(), 2u);
    EXPECT_EQ(demo.events[1].at, (DemoMoment{90, 1}));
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
