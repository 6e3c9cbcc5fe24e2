// Output files: when two names are one file, and how a file reaches its place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/simulator/output_file.h"
#include "app/test_files.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

using lh::testing::read_file;

class OutputFiles : public lh::testing::TestDirectory {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  // Writes `text` through an OutputFile and commits it; returns the commit's message.
  static std::string put(OutputFile& file, const std::string& text) {
    EXPECT_EQ(file.prepare(true), "");
    std::string error;
    std::FILE* stream = file.open(error);
    EXPECT_NE(stream, nullptr) << error;
    std::fputs(text.c_str(), stream);
    return file.commit();
  }
};

TEST_F(OutputFiles, OneFileByAnyOfItsNames) {
  write("old.txt", "x");
  fs::create_directory(dir_ / "sub");
  fs::create_symlink(dir_ / "old.txt", dir_ / "link.txt");
  fs::create_hard_link(dir_ / "old.txt", dir_ / "hard.txt");
  const struct {
    std::string a;
    std::string b;
    bool same;
  } cases[] = {
      {path("new.txt"), path("sub/../new.txt"), true},  // not there yet: by its path
      {path("new.txt"), path("./new.txt"), true},
      {path("old.txt"), path("link.txt"), true},  // by the file itself
      {path("old.txt"), path("hard.txt"), true},
      {path("old.txt"), path("new.txt"), false},
      {path("sub/new.txt"), path("new.txt"), false},
      {"/dev/null", "/dev/null", false},  // writes that go nowhere cannot collide
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " " + c.b);
    const OutputFile a("trace file", c.a);
    const OutputFile b("sound file", c.b);
    EXPECT_EQ(a.same_file(b), c.same);
    EXPECT_EQ(b.same_file(a), c.same);
  }
}

TEST_F(OutputFiles, ReplacesOnlyWhenCommittedAndKeepsTheFilesPermissions) {
  write("keep.txt", "old");
  ::chmod(path("keep.txt").c_str(), 0640);
  fs::create_symlink(dir_ / "keep.txt", dir_ / "link.txt");
  {
    OutputFile abandoned("trace file", path("link.txt"));
    ASSERT_EQ(abandoned.prepare(true), "");
    std::string error;
    std::fputs("half", abandoned.open(error));
  }  // never committed
  EXPECT_EQ(read_file(dir_ / "keep.txt"), "old");
  OutputFile file("trace file", path("link.txt"));
  EXPECT_EQ(put(file, "new"), "");
  EXPECT_EQ(read_file(dir_ / "keep.txt"), "new");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));  // the link still leads to the file
  struct stat status {};
  ASSERT_EQ(::stat(path("keep.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  // Nothing else is left in the folder: no temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(OutputFiles, ADescriptorsNameIsWrittenWhereItLeads) {
  // Standard output sent to a file, as `--trace /dev/stdout >run.jsonl` would: the
  // bytes go into the file the descriptor has open, not into a new file in its place.
  write("behind.txt", "");
  const int fd = ::open(path("behind.txt").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  OutputFile file("trace file", "/dev/fd/" + std::to_string(fd));
  EXPECT_EQ(put(file, "through"), "");
  char bytes[16] = {};
  EXPECT_EQ(::pread(fd, bytes, sizeof bytes, 0), 7);
  EXPECT_EQ(std::string(bytes), "through");
  ::close(fd);
}

TEST_F(OutputFiles, AFolderOrAMissingFolderIsRefusedByName) {
  fs::create_directory(dir_ / "taken");
  for (const std::string& name : {path("taken"), path("missing/x.png")}) {
    SCOPED_TRACE(name);
    OutputFile file("screen file", name);
    const std::string error = file.prepare(false);
    EXPECT_NE(error.find("cannot write screen file " + name), std::string::npos) << error;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A link to a file is followed and kept; a link to nothing or a loop of links is
// refused, never replaced by a plain file.
TEST_F(OutputFiles, ALinkIsFollowedOrRefusedNeverReplaced) {
  write("target.jsonl", "old");
  fs::create_symlink(path("target.jsonl"), path("link.jsonl"));
  fs::create_symlink(path("nowhere.jsonl"), path("dangling.jsonl"));
  fs::create_symlink(path("loop.jsonl"), path("loop.jsonl"));
  OutputFile followed("trace file", path("link.jsonl"));
  EXPECT_EQ(put(followed, "new"), "");
  EXPECT_TRUE(fs::is_symlink(path("link.jsonl")));
  EXPECT_EQ(read_file(path("target.jsonl")), "new");
  const struct {
    std::string name;
    std::string why;
  } refused[] = {{"dangling.jsonl", "a link to nothing"}, {"loop.jsonl", "a loop of links"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    OutputFile file("trace file", path(c.name));
    EXPECT_EQ(file.prepare(true),
              "lunar-hopper-sim: cannot write trace file " + path(c.name) + ": " + c.why);
    EXPECT_TRUE(fs::is_symlink(path(c.name)));
  }
  EXPECT_FALSE(fs::exists(path("nowhere.jsonl")));
}

}  // namespace
}  // namespace lh
