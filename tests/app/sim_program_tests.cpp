// The built lunar-hopper-sim program at its edges: exit status, messages, and what it
// leaves on disk when its input is bad, its streams are closed, its outputs collide,
// the disk fills up or a signal ends it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/test_files.h"

namespace {

namespace fs = std::filesystem;

using lh::testing::names_in;
using lh::testing::read_file;

// How a standard stream of the program is connected.
enum class Stream {
  File,        // captured in a file
  Closed,      // closed before the program starts
  BrokenPipe,  // a pipe whose reading end is already closed
};

struct Launch {
  std::vector<std::string> arguments;
  Stream out = Stream::File;
  Stream err = Stream::File;
  rlim_t file_size_limit = RLIM_INFINITY;   // bytes a file may grow to
  rlim_t descriptor_limit = RLIM_INFINITY;  // descriptors the program may have open
};

struct Outcome {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

// Connects descriptor `fd` of the child as asked; `file` is where a captured stream goes.
void connect(int fd, Stream stream, const fs::path& file) {
  switch (stream) {
    case Stream::File: {
      const int opened = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(opened, fd);
      ::close(opened);
      break;
    }
    case Stream::Closed:
      ::close(fd);
      break;
    case Stream::BrokenPipe: {
      int ends[2];
      if (::pipe(ends) != 0) ::_exit(126);
      ::close(ends[0]);
      ::dup2(ends[1], fd);
      ::close(ends[1]);
      break;
    }
  }
}

int status_of(int raw) {
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}


std::uint32_t u32_at(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  }
  return value;
}

// Whether a file the program wrote is whole, by its kind: a trace ends with its last
// record, a sound file's header agrees with its size, a picture ends with its end chunk,
// a text screen has its 25 lines.
bool complete(const std::string& name, const std::string& bytes) {
  const auto ends_with = [&](std::string_view suffix) { return name.ends_with(suffix); };
  if (ends_with(".jsonl")) {
    const std::size_t last = bytes.rfind('\n', bytes.size() - 2);
    const std::string record = bytes.substr(last == std::string::npos ? 0 : last + 1);
    return !bytes.empty() && bytes.back() == '\n' &&
           (record.find("\"event\":\"stop\"") != std::string::npos ||
            record.find("\"event\":\"exit\"") != std::string::npos);
  }
  if (ends_with(".wav")) {
    return bytes.size() >= 44 && bytes.starts_with("RIFF") &&
           u32_at(bytes, 4) == bytes.size() - 8 && u32_at(bytes, 40) == bytes.size() - 44;
  }
  if (ends_with(".png")) {
    return bytes.starts_with("\x89PNG") && bytes.size() > 12 &&
           bytes.substr(bytes.size() - 8, 4) == "IEND";
  }
  if (ends_with(".txt")) return std::count(bytes.begin(), bytes.end(), '\n') == 25;
  return false;
}

constexpr const char* kOldContent = "an earlier run's file\n";

// Each run starts in a fresh folder `work` holding two files of an earlier run,
// keep.jsonl and keep.png; key files and the captured streams lie outside it.
class SimProgram : public lh::testing::TestDirectory {
 protected:
  void SetUp() override {
    TestDirectory::SetUp();
    write(dir_ / "esc.keys", "# quit at once\n5:esc\n");
    write(dir_ / "bad.keys", "40:space\n200:left, 201:lefty\n");
    std::string many;  // more presses than one argument can hold
    for (int tick = 1; tick <= 40000; ++tick) many += std::to_string(tick) + ":up\n";
    write(dir_ / "many.keys", many);
  }

  static void write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  fs::path work() const { return dir_ / "work"; }

  void fresh_work_folder() const {
    fs::remove_all(work());
    fs::create_directory(work());
    write(work() / "keep.jsonl", kOldContent);
    write(work() / "keep.png", kOldContent);
  }

  // Starts the program in the work folder without waiting for it.
  pid_t start(const Launch& launch) const {
    const pid_t child = ::fork();
    if (child != 0) return child;
    if (::chdir(work().c_str()) != 0) ::_exit(126);
    connect(STDOUT_FILENO, launch.out, dir_ / "out.txt");
    connect(STDERR_FILENO, launch.err, dir_ / "err.txt");
    const rlimit size{launch.file_size_limit, launch.file_size_limit};
    const rlimit descriptors{launch.descriptor_limit, launch.descriptor_limit};
    if (launch.file_size_limit != RLIM_INFINITY) ::setrlimit(RLIMIT_FSIZE, &size);
    if (launch.descriptor_limit != RLIM_INFINITY) ::setrlimit(RLIMIT_NOFILE, &descriptors);
    // The test's own signal settings are not the program's.
    for (const int signal_number : {SIGXFSZ, SIGPIPE, SIGINT, SIGTERM, SIGHUP}) {
      std::signal(signal_number, SIG_DFL);
    }
    std::vector<char*> argv{const_cast<char*>(LH_SIM_PROGRAM)};
    for (const std::string& argument : launch.arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(LH_SIM_PROGRAM, argv.data());
    ::_exit(127);
  }

  Outcome finish(pid_t child) const {
    int raw = 0;
    ::waitpid(child, &raw, 0);
    return {status_of(raw), read_file(dir_ / "out.txt"), read_file(dir_ / "err.txt")};
  }

  Outcome run(const Launch& launch) const {
    fs::remove(dir_ / "out.txt");
    fs::remove(dir_ / "err.txt");
    return finish(start(launch));
  }

  // Checks the work folder: exactly the names expected, "name=old" an earlier run's
  // file untouched, any other name a complete new file.
  void expect_left(const std::vector<std::string>& expected) const {
    std::vector<std::string> names;
    for (const std::string& entry : expected) names.push_back(entry.substr(0, entry.find('=')));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names_in(work()), names);
    for (const std::string& entry : expected) {
      const std::string name = entry.substr(0, entry.find('='));
      const std::string bytes = read_file(work() / name);
      if (entry.ends_with("=old")) {
        EXPECT_EQ(bytes, kOldContent) << name;
      } else {
        EXPECT_TRUE(complete(name, bytes)) << name << " is not a complete file";
      }
    }
  }
};

std::size_t line_count(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Every message is one line, and nothing in it can steer a terminal.
void expect_printable_lines(const std::string& err) {
  for (const char c : err) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7f)) << "byte " << int{byte};
  }
}

std::vector<std::string> screens_of_ticks(int count) {
  std::vector<std::string> arguments;
  for (int i = 1; i <= count; ++i) {
    arguments.push_back("--screen");
    arguments.push_back(std::to_string(i) + ":s" + std::to_string(i) + ".txt");
  }
  return arguments;
}

std::vector<std::string> names_of_screens(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back("s" + std::to_string(i) + ".txt");
  return names;
}

template <typename T>
std::vector<T> joined(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<std::string> kUntouched{"keep.jsonl=old", "keep.png=old"};

TEST_F(SimProgram, FaultsGiveOneLineAStatusAndLeaveOnlyCompleteFiles) {
  constexpr rlim_t kSmallDisk = 64 * 1024;  // the file size limit that plays a full disk
  const struct {
    const char* name;
    Launch launch;
    int status;
    std::size_t stderr_lines;  // not counted when standard error is not captured
    std::vector<std::string> left;
    const char* named = "";  // the message names this
  } cases[] = {
      // Bad input, refused before anything runs.
      {"unknown option", {{"--bogus"}}, 2, 1, kUntouched, "--bogus"},
      {"bad checkpoint", {{"--checkpoint", "500"}}, 2, 1, kUntouched, "500"},
      {"missing value", {{"--ticks", "--trace", "x"}}, 2, 1, kUntouched, "--ticks: missing"},
      {"terminal control bytes", {{"--ticks", "\x1b]0;owned\a"}}, 2, 1, kUntouched, "\\x1b]0"},
      {"newline in a path", {{"--trace", "no\ndir/t.jsonl"}}, 2, 1, kUntouched, "no\\ndir/t.jsonl"},
      {"bad line of a key file", {{"--keys-file", "../bad.keys"}}, 2, 1, kUntouched, "line 2"},
      // Runs that end well.
      {"ended by Escape",
       {{"--keys", "5:esc", "--trace", "t.jsonl"}},
       0,
       0,
       joined(kUntouched, {"t.jsonl"})},
      {"stopped by --ticks",
       {{"--ticks", "3", "--trace", "keep.jsonl", "--screen", "2:keep.png", "--wav", "w.wav"}},
       0,
       0,
       {"keep.jsonl", "keep.png", "w.wav"}},
      {"a key file",
       {{"--keys-file", "../esc.keys", "--trace", "t.jsonl"}},
       0,
       0,
       joined(kUntouched, {"t.jsonl"})},
      {"more presses than an argument holds",
       {{"--keys-file", "../many.keys", "--ticks", "40", "--trace", "t.jsonl"}},
       0,
       0,
       joined(kUntouched, {"t.jsonl"})},
      {"one picture file named twice",
       {{"--ticks", "9", "--screen", "5:a.txt", "--screen", "9:./a.txt"}},
       0,
       0,
       joined(kUntouched, {"a.txt"})},
      // Closed streams: /dev/null takes their place, nothing lands in an output.
      {"standard output closed",
       {{"--ticks", "3", "--trace", "-"}, Stream::Closed, Stream::File},
       0,
       0,
       kUntouched},
      {"standard error closed",
       {{"--ticks", "3", "--trace", "t.jsonl", "--screen", "1:/no/dir/a.png"},
        Stream::File,
        Stream::Closed},
       2,
       0,
       kUntouched},
      // A message on a closed pipe neither kills the program nor goes anywhere.
      {"standard error a closed pipe",
       {{"--bogus"}, Stream::File, Stream::BrokenPipe},
       2,
       0,
       kUntouched},
      {"trace on a closed pipe",
       {{"--trace", "-"}, Stream::BrokenPipe, Stream::File},
       2,
       1,
       kUntouched,
       "Broken pipe"},
      // Outputs that cannot all be written: nothing is touched.
      {"a later output cannot be created",
       {{"--trace", "keep.jsonl", "--screen", "5:keep.png", "--wav", "/nonexistent/x.wav"}},
       2,
       1,
       kUntouched,
       "/nonexistent/x.wav"},
      {"trace and sound on one path",
       {{"--ticks", "5", "--trace", "same.out", "--wav", "same.out"}},
       2,
       1,
       kUntouched,
       "same.out"},
      {"trace and picture on one file by two names",
       {{"--ticks", "5", "--trace", "keep.png", "--screen", "3:../work/keep.png"}},
       2,
       1,
       kUntouched,
       "keep.png"},
      {"a summary and a trace both on standard output",
       {{"--summary", "--trace", "-"}},
       2,
       1,
       kUntouched,
       "--summary"},
      {"trace and standard output on one file",
       {{"--ticks", "5", "--trace", "-", "--wav", "/dev/stdout"}},
       2,
       1,
       kUntouched,
       "/dev/stdout"},
      {"a sound file beyond 4 GiB",
       {{"--ticks", "814546", "--wav", "w.wav"}},
       2,
       1,
       kUntouched,
       "814545"},
      // Few descriptors and many pictures: each picture is made when it is due.
      {"forty pictures with ten descriptors",
       {joined({"--ticks", "41", "--trace", "t.jsonl"}, screens_of_ticks(40)), Stream::File,
        Stream::File, RLIM_INFINITY, 10},
       0,
       0,
       joined(joined(kUntouched, {"t.jsonl"}), names_of_screens(40))},
      // A full disk mid-run: stop at once; earlier complete files stay, partial ones go.
      {"trace fills the disk",
       {{"--keys", "40:space", "--ticks", "3000", "--trace", "keep.jsonl", "--screen",
         "10:early.txt", "--screen", "2900:late.txt"},
        Stream::File,
        Stream::File,
        kSmallDisk},
       2,
       1,
       joined(kUntouched, {"early.txt"}),
       "keep.jsonl"},
      {"sound fills the disk",
       {{"--ticks", "100", "--wav", "w.wav", "--screen", "1:early.txt", "--trace", "t.jsonl"},
        Stream::File,
        Stream::File,
        kSmallDisk},
       2,
       1,
       joined(kUntouched, {"early.txt"}),
       "w.wav"},
      {"a device that is full",
       {{"--ticks", "300", "--trace", "/dev/full"}},
       2,
       1,
       kUntouched,
       "No space left"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_work_folder();
    const Outcome outcome = run(c.launch);
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    if (c.launch.err == Stream::File) {
      EXPECT_EQ(line_count(outcome.err), c.stderr_lines) << outcome.err;
      expect_printable_lines(outcome.err);
      EXPECT_NE(outcome.err.find(c.named), std::string::npos) << outcome.err;
    }
    expect_left(c.left);
  }
}

TEST_F(SimProgram, TraceOnStandardOutputEndsWithItsLastRecord) {
  const struct {
    std::vector<std::string> arguments;
    const char* last_line;
  } cases[] = {
      {{"--keys", "5:esc", "--trace", "-"}, "{\"tick\":5,\"event\":\"exit\",\"status\":0}\n"},
      {{"--ticks", "3", "--trace", "-"}, "{\"tick\":3,\"event\":\"stop\"}\n"},
      // The summary goes to standard output once the run is over.
      {{"--keys", "40:space,700:n", "--summary", "--trace", "t.jsonl"},
       "\"ending\":\"crash\",\"end_tick\":223,\"ticks\":700}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last_line);
    fresh_work_folder();
    const Outcome outcome = run({c.arguments});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(outcome.out.ends_with(c.last_line)) << outcome.out.substr(0, 200);
  }
}

TEST_F(SimProgram, ASignalRemovesTheUnfinishedFilesAndEndsTheProgram) {
  fresh_work_folder();
  fs::remove(dir_ / "err.txt");
  const pid_t child = start({{"--ticks", "800000", "--trace", "keep.jsonl", "--wav", "w.wav",
                              "--screen", "1:early.txt"}});
  // Wait until the picture of tick 1 is in place: the run is under way.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(work() / "early.txt") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(child, SIGTERM);
  const Outcome outcome = finish(child);
  EXPECT_EQ(outcome.status, 128 + SIGTERM);
  expect_left(joined(kUntouched, {"early.txt"}));
}

}  // namespace
