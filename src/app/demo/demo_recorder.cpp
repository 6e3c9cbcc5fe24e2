/*
 * Writes one session's demo text to one or more files at once, and works out where the last
 * session is kept. open prepares a WholeFile for each path, writes the header through write, then
 * has take_places show the files at their places; record and finish add their lines through the
 * same write. A failure after that does not stop the session: failed keeps the first one in
 * error_, and finish returns it.
 */
#include "app/demo/demo_recorder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace lh {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kTemporaryTag = "session";  // in the names of sessions being written
}  // namespace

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
  std::vector<std::unique_ptr<WholeFile>> opened;
  for (const fs::path& path : files) {
    // Returning early drops the files opened so far, and each WholeFile removes its temporary as
    // it goes.
    const auto give_up = [&](const std::string& why) {
      error = "cannot record the session in " + path.string() + ": " + why;
      return nullptr;
    };
    std::error_code made;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), made);
    if (made) return give_up(made.message());
    fs::path place;
    if (const std::string refused = output_place(path, place); !refused.empty()) {
      return give_up(refused);
    }
    remove_orphaned_temporaries(place, kTemporaryTag);
    auto file = std::make_unique<WholeFile>(place, kTemporaryTag);
    if (file->stream() == nullptr) return give_up(file->error());
    opened.push_back(std::move(file));
  }
  std::unique_ptr<DemoRecorder> recorder(new DemoRecorder(std::move(opened)));
  // The header goes in before the places are taken, so that what appears there already begins as a
  // demo.
  recorder->write(demo_header_lines(header));
  recorder->take_places();
  if (!recorder->error_.empty()) {
    error = recorder->error_;
    return nullptr;
  }
  return recorder;
}

void DemoRecorder::record(const TimedInput& event) {
  write(demo_event_line(event));
  // Checked only when an input comes: with the places taken at tick 0, an input at tick 90 leaves
  // them alone and one at 91 or later takes them again.
  if (event.at.tick >= places_taken_tick_ + kRetakePlaceTicks) {
    places_taken_tick_ = event.at.tick;
    take_places();
  }
}

std::string DemoRecorder::finish(std::uint64_t end_tick) {
  write(demo_end_line(end_tick));
  for (auto& file : files_) {
    if (file->stream() != nullptr && !file->replace()) failed(*file, file->error());
  }
  // With no files left, a later record writes nothing.
  files_.clear();
  return error_;
}

void DemoRecorder::write(const std::string& line) {
  // A file that fails does not keep the line from the others.
  for (auto& file : files_) {
    if (file->stream() == nullptr) continue;
    const bool written =
        std::fwrite(line.data(), 1, line.size(), file->stream()) == line.size() && file->flush();
    if (!written) failed(*file, std::strerror(errno));
  }
}

void DemoRecorder::take_places() {
  for (auto& file : files_) {
    if (file->stream() != nullptr && !file->show_at_place()) failed(*file, file->error());
  }
}

void DemoRecorder::failed(const WholeFile& file, const std::string& why) {
  if (error_.empty()) {
    error_ = "cannot record the session in " + file.place().string() + ": " + why;
  }
}

}  // namespace lh
