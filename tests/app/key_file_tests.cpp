// Key files: the --keys syntax spread over lines, with comments, and errors that name
// the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/simulator/key_file.h"
#include "app/test_files.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

// Tick and character of each press, as "tick:character" (the scan code for keys
// without a character).
std::vector<std::string> summary(const std::vector<TimedInput>& keys) {
  std::vector<std::string> out;
  for (const TimedInput& timed : keys) {
    out.push_back(std::to_string(timed.at.tick) + ":" +
                  std::to_string(std::get<KeyPress>(timed.what).character >= 0 ? std::get<KeyPress>(timed.what).character : std::get<KeyPress>(timed.what).scan));
  }
  return out;
}

TEST(KeyFileLine, BlanksCommentsAndTheHashKey) {
  using Presses = std::vector<std::string>;
  const struct {
    const char* line;
    Presses presses;
  } cases[] = {
      {"", {}},
      {"   \t", {}},
      {"# only a comment", {}},
      {"40:space", {"40:32"}},
      {"  40:space , 200:left\t", {"40:32", "200:75"}},
      {"40:space,200:left,", {"40:32", "200:75"}},  // continued on the next line
      {"40:space # leave the title", {"40:32"}},
      {"40:space,# the rest is a comment", {"40:32"}},
      {"5:#", {"5:35"}},  // the # key itself
      {"5:#,6:# # two # keys", {"5:35", "6:35"}},
      {"7:y\r", {"7:121"}},  // a line of a DOS text file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(summary(parse_key_file_line(c.line)), c.presses);
  }
}

TEST(KeyFileLine, BadPressesAreRefusedAsInTheKeysList) {
  for (const char* line : {"5:up+meta", "5:up,,6:up", "0:up", "5: ", "40:space 200:left"}) {
    SCOPED_TRACE(line);
    EXPECT_THROW(parse_key_file_line(line), std::invalid_argument);
  }
}

class KeyFile : public lh::testing::TestDirectory {
 protected:
  std::string write(const std::string& text) const {
    const fs::path path = dir_ / "keys.txt";
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  // The message of the refusal of read_key_file(path).
  static std::string refusal(const std::string& path) {
    try {
      read_key_file(path);
    } catch (const std::invalid_argument& error) {
      return error.what();
    }
    return "<accepted>";
  }
};

TEST_F(KeyFile, PressesOfEveryLineInTheOrderGiven) {
  const std::string path = write("# title, then steer\n40:space\n\n9:right,3:up\n9:left");
  EXPECT_EQ(summary(read_key_file(path)),
            (std::vector<std::string>{"40:32", "9:77", "3:72", "9:75"}));
}

TEST_F(KeyFile, ErrorsNameTheFileAndTheLine) {
  const std::string path = write("40:space\n# fine so far\n200:left,201:lefty\n");
  const std::string message = refusal(path);
  EXPECT_NE(message.find(path), std::string::npos) << message;
  EXPECT_NE(message.find("line 3"), std::string::npos) << message;
  EXPECT_NE(message.find("201:lefty"), std::string::npos) << message;
}

// What a bad line holds is named in the message whatever it is: past a NUL byte, and
// cut short when the line is megabytes long.
TEST_F(KeyFile, TheBadPressIsNamedPastANulAndCutShortWhenHuge) {
  const std::string nul = refusal(write(std::string("5:a\0b\n", 7)));
  EXPECT_NE(nul.find("\"5:a\\x00b\""), std::string::npos) << nul;
  const std::string huge = refusal(write("5:" + std::string(10'000'000, 'x') + "\n"));
  EXPECT_LT(huge.size(), 300u);
  EXPECT_NE(huge.find("... (10000002 bytes)"), std::string::npos) << huge;
}

TEST_F(KeyFile, AFileThatCannotBeReadIsNamedWithTheReason) {
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {(dir_ / "missing.txt").string(), "No such file"},
      {dir_.string(), "a directory, not a file"},
      {"/dev/zero", "a device, not a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string message = refusal(c.path);
    EXPECT_NE(message.find(c.path), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace lh
