#include "app/demo/demo_recorder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace lh {

namespace fs = std::filesystem;

fs::path last_session_path() {
  const char* state = std::getenv("XDG_STATE_HOME");
  fs::path base;
  if (state != nullptr && fs::path(state).is_absolute()) {
    base = state;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    base = fs::path(home) / ".local" / "state";
  } else {
    return {};
  }
  return base / "lunar-hopper" / "last-session.demo";
}

std::unique_ptr<DemoRecorder> DemoRecorder::open(const std::vector<fs::path>& files,
                                                 const Demo& header, std::string& error) {
  std::vector<File> opened;
  const auto give_up = [&](const fs::path& path, const std::string& why) {
    for (File& file : opened) std::fclose(file.stream);
    error = "cannot record the session in " + path.string() + ": " + why;
    return nullptr;
  };
  for (const fs::path& path : files) {
    std::error_code made;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), made);
    if (made) return give_up(path, made.message());
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    if (stream == nullptr) return give_up(path, std::strerror(errno));
    opened.push_back({path, stream});
  }
  std::unique_ptr<DemoRecorder> recorder(new DemoRecorder(std::move(opened)));
  recorder->write(demo_header_lines(header));
  if (!recorder->error_.empty()) {
    error = recorder->error_;
    recorder->close_all();
    return nullptr;
  }
  return recorder;
}

DemoRecorder::~DemoRecorder() {
  close_all();
}

void DemoRecorder::record(const DemoEvent& event) {
  write(demo_event_line(event));
}

std::string DemoRecorder::finish(std::uint64_t end_tick) {
  write(demo_end_line(end_tick));
  for (File& file : files_) {
    if (file.stream != nullptr && std::fclose(file.stream) != 0 && error_.empty()) {
      error_ = "cannot record the session in " + file.path.string() + ": " + std::strerror(errno);
    }
    file.stream = nullptr;
  }
  return error_;
}

void DemoRecorder::write(const std::string& line) {
  for (File& file : files_) {
    if (file.stream == nullptr) continue;
    const bool written = std::fwrite(line.data(), 1, line.size(), file.stream) == line.size() &&
                         std::fflush(file.stream) == 0;
    if (!written && error_.empty()) {
      error_ = "cannot record the session in " + file.path.string() + ": " + std::strerror(errno);
    }
  }
}

void DemoRecorder::close_all() {
  for (File& file : files_) {
    if (file.stream != nullptr) std::fclose(file.stream);
    file.stream = nullptr;
  }
}

}  // namespace lh
