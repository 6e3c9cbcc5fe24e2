/*
 * Reads a file in chunks under a byte limit and gives it out as lines, as one string or as a count
 * of line feeds. The constructor settles what may be read; after that fill does the reading,
 * adding each chunk to buffer_ behind the unread part, which begins at start_. next_line and rest
 * both take from there, so rest returns what next_line has left. Failures leave as InputFileError,
 * with errno's number where a system call failed.
 */
#include "app/files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace lh {
namespace {

constexpr std::size_t kReadChunkBytes = 64 * 1024;  // one read(2) at a time

}  // namespace

std::string_view not_a_file_words(unsigned mode) {
  if (S_ISDIR(mode)) return "a directory, not a file";
  if (S_ISFIFO(mode)) return "a named pipe, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
  if (S_ISSOCK(mode)) return "a socket, not a file";
  return "not a regular file";
}

namespace {

[[noreturn]] void fail(std::string_view why) {
  throw InputFileError(std::string(why));
}

[[noreturn]] void fail_errno() {
  throw InputFileError(std::strerror(errno), errno);
}

}  // namespace

std::string size_words(std::uint64_t bytes) {
  constexpr std::uint64_t kKiB = 1024;
  constexpr std::uint64_t kMiB = kKiB * kKiB;
  // Only whole multiples get the larger unit: 65536 gives "64 KiB", while 1536 stays "1536 bytes".
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  if (bytes >= kKiB && bytes % kKiB == 0) return std::to_string(bytes / kKiB) + " KiB";
  return std::to_string(bytes) + " bytes";
}

InputFile::InputFile(const std::string& path, std::uint64_t most_bytes, bool dash_is_standard_input)
    : most_bytes_(most_bytes) {
  // Standard input skips the checks below, so fill alone holds it to the limit.
  if (dash_is_standard_input && path == "-") {
    fd_ = STDIN_FILENO;
    own_fd_ = false;
    return;
  }
  // Without O_NONBLOCK, opening a named pipe waits for a writer: the check below must
  // come first.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) fail_errno();
  struct stat status {};
  // No destructor runs when a constructor throws, so each refusal from here on closes fd_ itself.
  if (::fstat(fd_, &status) != 0) {
    // close may change errno, which fail_errno still needs.
    const int error = errno;
    ::close(fd_);
    errno = error;
    fail_errno();
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(fd_);
    fail(not_a_file_words(status.st_mode));
  }
  if (static_cast<std::uint64_t>(status.st_size) > most_bytes_) {
    ::close(fd_);
    fail("larger than " + size_words(most_bytes_));
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

InputFile::~InputFile() {
  if (own_fd_ && fd_ >= 0) ::close(fd_);
}

bool InputFile::fill() {
  if (at_end_) return false;
  if (start_ > 0) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  const std::size_t old_size = buffer_.size();
  buffer_.resize(old_size + kReadChunkBytes);
  ssize_t got = 0;
  do {
    got = ::read(fd_, buffer_.data() + old_size, kReadChunkBytes);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    const int error = errno;
    buffer_.resize(old_size);
    errno = error;
    fail_errno();
  }
  buffer_.resize(old_size + static_cast<std::size_t>(got));
  read_bytes_ += static_cast<std::uint64_t>(got);
  // The size seen at opening is not enough: a file may grow, and standard input was not measured.
  // Exactly most_bytes_ bytes still pass.
  if (read_bytes_ > most_bytes_) fail("larger than " + size_words(most_bytes_));
  if (got == 0) at_end_ = true;
  return got > 0;
}

bool InputFile::next_line(std::string& line, bool& ended) {
  std::size_t searched = start_;
  while (true) {
    const std::size_t feed = buffer_.find('\n', searched);
    if (feed != std::string::npos) {
      line.assign(buffer_, start_, feed - start_);
      start_ = feed + 1;
      ended = true;
      return true;
    }
    // With start_ at 10 and 15 bytes buffered, the 5 unread ones hold no feed: fill moves them to
    // the front and the search goes on at 5.
    searched = buffer_.size() - start_;  // relative: fill moves the unread part to 0
    if (!fill()) break;
  }
  if (start_ >= buffer_.size()) return false;
  line.assign(buffer_, start_);
  start_ = buffer_.size();
  ended = false;
  return true;
}

std::string InputFile::rest() {
  while (fill()) {
  }
  // Once at_end_ is set, fill returns before it moves anything, so start_ may be above 0 here.
  std::string text = buffer_.substr(start_);
  buffer_.clear();
  start_ = 0;
  return text;
}

std::size_t count_lines(const std::string& path, std::uint64_t most_bytes) {
  InputFile file(path, most_bytes);
  std::size_t count = 0;
  while (file.fill()) {
    count += static_cast<std::size_t>(std::count(file.buffer_.begin(), file.buffer_.end(), '\n'));
    // Emptied each round, so no feed is counted twice and the buffer holds one chunk at most. A
    // last line without its feed does not count: "a\nb" gives 1.
    file.buffer_.clear();
  }
  return count;
}

std::string read_input_file(const std::string& path, std::uint64_t most_bytes,
                            bool dash_is_standard_input) {
  InputFile file(path, most_bytes, dash_is_standard_input);
  return file.rest();
}

}  // namespace lh
