// Writes a session as a demo file while it is played: the header at the start, each
// input as it comes, the end line when the program ends. Every line is handed to the
// system as soon as it is written, so that what was played so far survives even if the
// program does not; a file without its end line is refused on replay, never replayed
// as something else. Game thread only (the idle points).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/demo/demo_file.h"

namespace lh {

// Where the game keeps the last session: $XDG_STATE_HOME/lunar-hopper/last-session.demo,
// or ~/.local/state/... when XDG_STATE_HOME is unset, empty or not an absolute path.
// Empty when neither it nor HOME gives a place.
std::filesystem::path last_session_path();

class DemoRecorder {
 public:
  // Starts a demo in each file, creating the folders it needs (the last session's
  // folder may not exist yet). On failure, `error` names the file and why, and nothing
  // is recorded.
  static std::unique_ptr<DemoRecorder> open(const std::vector<std::filesystem::path>& files,
                                            const Demo& header, std::string& error);
  ~DemoRecorder();  // without finish, the files stay without their end line
  DemoRecorder(const DemoRecorder&) = delete;
  DemoRecorder& operator=(const DemoRecorder&) = delete;

  void record(const DemoEvent& event);
  // The end line; nothing is recorded after it. Returns "" or what failed to be written.
  std::string finish(std::uint64_t end_tick);

 private:
  struct File {
    std::filesystem::path path;
    std::FILE* stream = nullptr;
  };
  explicit DemoRecorder(std::vector<File> files) : files_(std::move(files)) {}
  void write(const std::string& line);
  void close_all();

  std::vector<File> files_;  // the demo files being written
  std::string error_;        // the first write that failed
};

}  // namespace lh
