#include "app/files/whole_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "app/files/input_file.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kNameBytesInTemporary = 64;  // of the file's name, to stay in NAME_MAX
constexpr mode_t kNewFileMode = 0666;              // as fopen creates a file, before the umask

// The start of the temporary names of `place` with `tag`: ".NAME.TAG.".
std::string temporary_prefix(const fs::path& place, std::string_view tag) {
  return "." + place.filename().string().substr(0, kNameBytesInTemporary) + "." + std::string(tag) +
         ".";
}

// Whether the file system refused a hard link as a thing it cannot do at all.
bool no_hard_links(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK ||
         error == EXDEV;
}

mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

std::string output_place(const fs::path& path, fs::path& place) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    if (errno != ENOENT) return std::strerror(errno);
    place = path;  // a new file
    return {};
  }
  if (S_ISLNK(status.st_mode)) {
    if (::stat(path.c_str(), &status) != 0) {
      if (errno == ENOENT) return "a link to nothing";
      if (errno == ELOOP) return "a loop of links";
      return std::strerror(errno);
    }
    std::error_code error;
    place = fs::canonical(path, error);
    if (error) return error.message();
  } else {
    place = path;
  }
  if (!S_ISREG(status.st_mode)) return std::string(not_a_file_words(status.st_mode));
  return {};
}

WholeFile::WholeFile(fs::path place, std::string_view tag) : place_(std::move(place)), tag_(tag) {
  const fs::path folder = place_.has_parent_path() ? place_.parent_path() : fs::path(".");
  std::string pattern =
      (folder / (temporary_prefix(place_, tag) + std::to_string(::getpid()) + ".XXXXXX")).string();
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    fail(std::strerror(errno));
    return;
  }
  temporary_ = pattern;
  // mkstemp makes the file private; the game's files are the player's as any other.
  ::fchmod(fd, kNewFileMode & ~current_umask());
  stream_ = ::fdopen(fd, "wb");
  if (stream_ == nullptr) {
    fail(std::strerror(errno));
    ::close(fd);
    remove_temporary();
  }
}

WholeFile::~WholeFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  remove_temporary();
}

bool WholeFile::fail(std::string why) {
  if (error_.empty()) error_ = std::move(why);
  return false;
}

void WholeFile::remove_temporary() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool WholeFile::flush() {
  if (stream_ == nullptr) return fail(error_.empty() ? "not open" : error_);
  if (std::fflush(stream_) != 0 || std::ferror(stream_)) return fail(std::strerror(errno));
  return true;
}

bool WholeFile::show_at_place() {
  if (!flush()) return false;
  struct stat ours {};
  struct stat there {};
  if (::fstat(::fileno(stream_), &ours) == 0 && ::stat(place_.c_str(), &there) == 0 &&
      ours.st_dev == there.st_dev && ours.st_ino == there.st_ino) {
    return true;  // the place is this file already
  }
  if (link_over_place()) {
    linked_ = true;
    return true;
  }
  if (!no_hard_links(errno)) return fail(std::strerror(errno));
  // No hard links here: a copy of what there is so far.
  WholeFile copy(place_, tag_);
  std::error_code error;
  if (copy.stream() == nullptr) return fail(copy.error());
  std::fclose(std::exchange(copy.stream_, nullptr));
  fs::copy_file(temporary_, copy.temporary_, fs::copy_options::overwrite_existing, error);
  if (error) return fail(error.message());
  if (std::rename(copy.temporary_.c_str(), place_.c_str()) != 0) {
    return fail(std::strerror(errno));
  }
  copy.temporary_.clear();
  return true;
}

bool WholeFile::link_over_place() {
  // A second name for this file, renamed over the place: the place is never missing
  // and never half a file, and where it names this file already nothing changes.
  const std::string shown = temporary_.string() + ".shown";
  if (::link(temporary_.c_str(), shown.c_str()) != 0) return false;
  const bool renamed = std::rename(shown.c_str(), place_.c_str()) == 0;
  const int error = errno;
  ::unlink(shown.c_str());
  errno = error;
  return renamed;
}

bool WholeFile::close(bool sync) {
  if (stream_ == nullptr) return fail(error_.empty() ? "not open" : error_);
  bool written = flush();
  // On the disk before the name: a crash right after the rename finds the whole file.
  if (written && sync && ::fdatasync(::fileno(stream_)) != 0) written = fail(std::strerror(errno));
  if (std::fclose(std::exchange(stream_, nullptr)) != 0 && written) {
    written = fail(std::strerror(errno));
  }
  if (!written) remove_temporary();
  return written;
}

bool WholeFile::replace() {
  if (!close(true)) return false;
  if (linked_) {
    // The place may name this file already, where a rename would do nothing at all.
    const bool shown = link_over_place() || fail(std::strerror(errno));
    remove_temporary();
    return shown;
  }
  if (std::rename(temporary_.c_str(), place_.c_str()) != 0) {
    fail(std::strerror(errno));
    remove_temporary();
    return false;
  }
  temporary_.clear();
  return true;
}

bool WholeFile::place_new() {
  if (!close(true)) return false;
  if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, place_.c_str(), RENAME_NOREPLACE) == 0) {
    temporary_.clear();
    return true;
  }
  if (errno == EEXIST) {
    remove_temporary();
    return fail("exists");
  }
  // A file system without the no-replace rename: a hard link fails on a taken name too.
  const bool linked = ::link(temporary_.c_str(), place_.c_str()) == 0;
  const int error = errno;
  remove_temporary();
  return linked || fail(error == EEXIST ? "exists" : std::strerror(error));
}

std::string write_whole_file(const fs::path& place, std::string_view bytes, bool replace_existing) {
  WholeFile file(place);
  if (file.stream() == nullptr) return file.error();
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.stream()) != bytes.size()) {
    return std::strerror(errno);
  }
  const bool placed = replace_existing ? file.replace() : file.place_new();
  return placed ? std::string() : file.error();
}

void remove_orphaned_temporaries(const fs::path& place, std::string_view tag) {
  const std::string prefix = temporary_prefix(place, tag);
  const fs::path folder = place.has_parent_path() ? place.parent_path() : fs::path(".");
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const std::string rest = name.substr(prefix.size());
    const auto dot = rest.find('.');
    if (dot == 0 || dot == std::string::npos) continue;
    const std::string pid_text = rest.substr(0, dot);
    if (pid_text.size() > 9 || pid_text.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    const long pid = std::stol(pid_text);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      std::error_code ignored;
      fs::remove(entry.path(), ignored);
    }
  }
}

}  // namespace lh
