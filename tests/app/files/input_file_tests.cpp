/*
 * Checks how input files are read, line by line through InputFile and whole through
 * read_input_file, and how sizes are worded. The tests write small files under dir_ and compare
 * either the contents or the exact text of the InputFileError.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/files/input_file.h"
#include "app/test_files.h"

namespace lh {
namespace {

class InputFileTest : public lh::testing::TestDirectory {
 protected:
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
};

TEST_F(InputFileTest, GivesEachLineAndSaysWhetherItEnded) {
  // An empty line still counts as a line, and the missing last newline makes "four" the one line
  // reported as not ended.
  std::ofstream(path("lines"), std::ios::binary) << "one\n\nthree\nfour";
  InputFile file(path("lines"), 1024);
  std::vector<std::pair<std::string, bool>> lines;
  std::string line;
  bool ended = false;
  while (file.next_line(line, ended)) lines.emplace_back(line, ended);
  const std::vector<std::pair<std::string, bool>> expected{
      {"one", true}, {"", true}, {"three", true}, {"four", false}};
  EXPECT_EQ(lines, expected);
}

// Each of these would block the program, or feed it without end, if it were read.
TEST_F(InputFileTest, RefusesWhatIsNoRegularFileOrIsTooLarge) {
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  // One byte over the limit of 16, while "small" is exactly 16 and is accepted: the limit itself
  // is allowed.
  std::ofstream(path("large")) << std::string(17, 'x');
  std::ofstream(path("small")) << std::string(16, 'x');
  const struct {
    std::string path;
    std::string why;
  } cases[] = {
      {dir_.string(), "a directory, not a file"},     {path("pipe"), "a named pipe, not a file"},
      {"/dev/zero", "a device, not a file"},          {path("large"), "larger than 16 bytes"},
      {path("missing"), "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      read_input_file(c.path, 16);
      // Reached only when nothing was thrown.
      ADD_FAILURE() << "read without complaint";
    } catch (const InputFileError& error) {
      EXPECT_EQ(error.what(), c.why);
    }
  }
  EXPECT_EQ(read_input_file(path("small"), 16), std::string(16, 'x'));
}

TEST(SizeWords, NamesTheLargestWholeUnit) {
  // Also a whole number of KiB, but the larger unit wins. 1500 is no multiple of 1024 and stays in
  // bytes.
  EXPECT_EQ(size_words(256ull << 20), "256 MiB");
  EXPECT_EQ(size_words(64 << 10), "64 KiB");
  EXPECT_EQ(size_words(1500), "1500 bytes");
}

}  // namespace
}  // namespace lh
