#include "app/simulator/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/files/whole_file.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kProgramName = "lunar-hopper-sim";
constexpr std::size_t kNameBytesInTemporary = 64;  // of the file's name, to stay in NAME_MAX
constexpr mode_t kNewFileMode = 0666;              // as fopen creates a file, before the umask

// The temporary files that exist right now, for the signal handler to remove: at most
// the trace, the sound and one picture at a time.
std::array<std::atomic<const char*>, 8> g_temporary_files{};

void remember_temporary(const char* path) {
  for (auto& slot : g_temporary_files) {
    const char* empty = nullptr;
    if (slot.compare_exchange_strong(empty, path)) return;
  }
}

void forget_temporary(const char* path) {
  for (auto& slot : g_temporary_files) {
    const char* expected = path;
    if (slot.compare_exchange_strong(expected, nullptr)) return;
  }
}

extern "C" void remove_temporary_files_and_end(int signal_number) {
  for (auto& slot : g_temporary_files) {
    if (const char* path = slot.load(); path != nullptr) ::unlink(path);
  }
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// Paths that name an open descriptor (/dev/stdout, /dev/fd/3, /proc/self/fd/1) are
// written where they lead, never replaced: the file behind the descriptor is the
// caller's, opened the way the caller chose.
bool names_a_descriptor(std::string_view path) {
  for (const std::string_view name : {"/dev/stdin", "/dev/stdout", "/dev/stderr"}) {
    if (path == name) return true;
  }
  if (path.starts_with("/dev/fd/")) return true;
  if (!path.starts_with("/proc/")) return false;
  const std::string_view process = path.substr(6, path.find('/', 6) - 6);
  const bool any_process =
      process == "self" || process == "thread-self" ||
      (!process.empty() && process.find_first_not_of("0123456789") == std::string_view::npos);
  return any_process && path.substr(6 + process.size()).starts_with("/fd/");
}

// The path with every link and dot-dot resolved as far as it exists.
std::string resolved(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error).lexically_normal();
  const fs::path canonical = fs::weakly_canonical(absolute, error);
  return error ? absolute.string() : canonical.string();
}

bool is_null_device(const struct stat& status) {
  struct stat null {};
  return S_ISCHR(status.st_mode) && ::stat("/dev/null", &null) == 0 &&
         status.st_rdev == null.st_rdev;
}

mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

OutputFile::OutputFile(std::string_view what, std::string path, bool dash_is_standard_output)
    : what_(what), path_(std::move(path)) {
  struct stat status {};
  bool exists = false;
  if (dash_is_standard_output && path_ == "-") {
    kind_ = Kind::StandardOutput;
    exists = ::fstat(STDOUT_FILENO, &status) == 0;
  } else {
    place_ = resolved(path_);
    exists = ::stat(path_.c_str(), &status) == 0;  // through every link, to the file itself
    // Devices, pipes and sockets cannot be replaced by a file.
    const bool special = exists && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
    kind_ = names_a_descriptor(path_) || special ? Kind::Direct : Kind::Replaced;
  }
  mode_ = kNewFileMode & ~current_umask();
  if (exists) {
    device_ = status.st_dev;
    inode_ = status.st_ino;
    null_device_ = is_null_device(status);
    if (S_ISREG(status.st_mode)) mode_ = status.st_mode & 07777;  // a replaced file keeps them
  }
}

OutputFile::~OutputFile() {
  discard();
}

bool OutputFile::same_file(const OutputFile& other) const {
  if (null_device_ && other.null_device_) return false;
  if (inode_ && other.inode_ && *device_ == *other.device_ && *inode_ == *other.inode_) {
    return true;
  }
  return !place_.empty() && place_ == other.place_;
}

std::string OutputFile::cannot_write(int error) const {
  const std::string where = kind_ == Kind::StandardOutput ? "on standard output" : path_;
  return std::string(kProgramName) + ": cannot write " + what_ + " " + where + ": " +
         std::strerror(error);
}

std::string OutputFile::prepare(bool keep_open) {
  std::string error;
  if (kind_ == Kind::Replaced) {
    // A link is followed to its file; a link to nothing or a loop of links is refused,
    // as the game refuses them, rather than replaced by a plain file.
    struct stat link {};
    fs::path followed;
    if (::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      if (std::string why = output_place(path_, followed); !why.empty()) {
        return std::string(kProgramName) + ": cannot write " + what_ + " " + path_ + ": " + why;
      }
    }
    struct stat status {};
    if (::stat(place_.c_str(), &status) == 0) {
      if (S_ISDIR(status.st_mode)) return cannot_write(EISDIR);
      // Only a file that could be overwritten is replaced.
      if (::access(place_.c_str(), W_OK) != 0) return cannot_write(errno);
    }
    if (open(error) == nullptr) return error;
    if (!keep_open) discard();  // the folder takes the file; it is made again when due
    return {};
  }
  if (kind_ == Kind::Direct && !keep_open) {
    return ::access(path_.c_str(), W_OK) == 0 ? std::string() : cannot_write(errno);
  }
  return open(error) == nullptr ? error : std::string();
}

std::FILE* OutputFile::open(std::string& error) {
  if (stream_ != nullptr) return stream_;
  switch (kind_) {
    case Kind::StandardOutput:
      stream_ = stdout;
      break;
    case Kind::Direct:
      stream_ = std::fopen(path_.c_str(), "wb");
      break;
    case Kind::Replaced: {
      const fs::path place(place_);
      const std::string name = place.filename().string().substr(0, kNameBytesInTemporary);
      std::string pattern = (place.parent_path() / ("." + name + ".XXXXXX")).string();
      const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
      if (fd < 0) break;
      temporary_ = std::move(pattern);
      remember_temporary(temporary_.c_str());
      stream_ = ::fdopen(fd, "wb");
      if (stream_ == nullptr) {
        const int saved = errno;
        ::close(fd);
        discard();
        errno = saved;
      }
      break;
    }
  }
  if (stream_ == nullptr) error = cannot_write(errno);
  return stream_;
}

bool OutputFile::seekable() const {
  return stream_ != nullptr && ::lseek(::fileno(stream_), 0, SEEK_CUR) >= 0;
}

std::string OutputFile::commit() {
  if (stream_ == nullptr) return {};
  std::FILE* stream = std::exchange(stream_, nullptr);
  int error = 0;
  if (kind_ == Kind::StandardOutput) {
    if (std::fflush(stream) != 0) error = errno;
  } else {
    if (kind_ == Kind::Replaced && ::fchmod(::fileno(stream), mode_) != 0) error = errno;
    if (std::fclose(stream) != 0 && error == 0) error = errno;
    if (kind_ == Kind::Replaced && error == 0 &&
        std::rename(temporary_.c_str(), place_.c_str()) != 0) {
      error = errno;
    }
    if (error == 0 && !temporary_.empty()) {
      forget_temporary(temporary_.c_str());
      temporary_.clear();  // it is the file now
    }
  }
  discard();
  return error == 0 ? std::string() : cannot_write(error);
}

void OutputFile::discard() {
  if (stream_ != nullptr && kind_ != Kind::StandardOutput) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) {
    forget_temporary(temporary_.c_str());
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

void remove_temporary_files_on_signal() {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous {};
    if (::sigaction(signal_number, nullptr, &previous) != 0) continue;
    if (previous.sa_handler == SIG_IGN) continue;  // a background job ignores it: keep that
    struct sigaction action {};
    action.sa_handler = remove_temporary_files_and_end;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
  }
}

}  // namespace lh
