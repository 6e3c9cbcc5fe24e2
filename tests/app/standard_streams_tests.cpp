// Start-up of both programs: closed standard streams reopened on /dev/null, SIGPIPE
// ignored, and messages that stay on one line and cannot steer a terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "app/standard_streams.h"

namespace lh {
namespace {

TEST(PrintableLine, ControlBytesAndBrokenUtf8AreShownEscaped) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain text, \"quoted\" \\ kept", "plain text, \"quoted\" \\ kept"},
      {"two\nlines\r\n", "two\\nlines\\r\\n"},
      {"tab\there", "tab\\there"},
      {"\x1b]0;owned\a", "\\x1b]0;owned\\x07"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7f", "del\\x7f"},
      {"caf\xc3\xa9 \xe2\x96\x93 \xf0\x9f\x9a\x80", "caf\xc3\xa9 \xe2\x96\x93 \xf0\x9f\x9a\x80"},
      {"c1 \xc2\x9b"
       "31m",
       "c1 \\xc2\\x9b31m"},  // CSI as a C1 control
      {"lone \x9b"
       "31m",
       "lone \\x9b31m"},                             // CSI as a single byte
      {"cut \xe2\x96", "cut \\xe2\\x96"},            // a sequence that ends early
      {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},  // '/' in two bytes
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(printable_line(c.text), c.shown);
  }
  // A message of megabytes is one line of reasonable length.
  EXPECT_EQ(printable_line(std::string(kMostMessageBytes + 5000, 'x')),
            std::string(kMostMessageBytes, 'x') + " ... (5000 more bytes)");
}

// Runs `body` in a child process with the given descriptors closed; the child's exit
// status is what body returns.
template <typename Body>
int in_child_with_closed(std::initializer_list<int> closed, Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    for (const int fd : closed) ::close(fd);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool is_dev_null(int fd) {
  struct stat opened {};
  struct stat null {};
  return ::fstat(fd, &opened) == 0 && ::stat("/dev/null", &null) == 0 && S_ISCHR(opened.st_mode) &&
         opened.st_rdev == null.st_rdev;
}

TEST(StandardStreams, ClosedStreamsAreOpenedOnDevNull) {
  const struct {
    const char* name;
    std::initializer_list<int> closed;
  } cases[] = {{"stdin", {0}}, {"stderr", {2}}, {"all three", {0, 1, 2}}, {"1 and 2", {1, 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int status = in_child_with_closed(c.closed, [&] {
      secure_standard_streams();
      for (const int fd : c.closed) {
        if (!is_dev_null(fd)) return 10 + fd;
      }
      // The next file opened takes a number above the standard streams.
      const int next = ::open("/dev/null", O_RDONLY);
      return next > 2 ? 0 : 20;
    });
    EXPECT_EQ(status, 0);
  }
}

TEST(StandardStreams, AMessageOnAClosedPipeIsNothing) {
  const int status = in_child_with_closed({}, [] {
    int ends[2];
    if (::pipe(ends) != 0) return 30;
    ::close(ends[0]);
    ::dup2(ends[1], STDERR_FILENO);
    secure_standard_streams();
    report_line("nobody reads this");
    return 0;
  });
  EXPECT_EQ(status, 0);  // not killed by SIGPIPE
}

}  // namespace
}  // namespace lh
