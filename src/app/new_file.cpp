#include "app/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace lh {
namespace {

[[noreturn]] void failed(const std::string& path, int error) {
  throw std::runtime_error("cannot write " + path + ": " + std::strerror(error));
}

// Every byte out and on the disk; the error number, or 0.
int write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return ::fsync(descriptor) == 0 ? 0 : errno;
}

// Over a file-size limit the system would end the program mid-write; this way the
// write fails instead and the half-written temporary file is removed.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() : previous_(std::signal(SIGXFSZ, SIG_IGN)) {}
  ~FileSizeSignalIgnored() { std::signal(SIGXFSZ, previous_); }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  void (*previous_)(int);
};

}  // namespace

void write_new_file(const std::string& path, std::string_view bytes) {
  std::error_code status;
  if (std::filesystem::exists(std::filesystem::symlink_status(path, status))) {
    throw std::runtime_error(path + " already exists; it is left as it is");
  }
  std::string temporary = path + ".XXXXXX";
  const FileSizeSignalIgnored size_limit;
  const int descriptor = ::mkstemp(temporary.data());
  if (descriptor < 0) failed(path, errno);
  int error = write_all(descriptor, bytes);
  if (::close(descriptor) != 0 && error == 0) error = errno;
  // A hard link takes the name only where nothing has it, even if another program
  // made the file since the check above.
  if (error == 0 && ::link(temporary.c_str(), path.c_str()) != 0) error = errno;
  ::unlink(temporary.c_str());
  if (error == EEXIST) throw std::runtime_error(path + " already exists; it is left as it is");
  if (error != 0) failed(path, error);
  const std::string folder = std::filesystem::path(path).parent_path().string();
  const int directory = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (directory >= 0) {
    ::fsync(directory);  // the new name on the disk too
    ::close(directory);
  }
}

}  // namespace lh
