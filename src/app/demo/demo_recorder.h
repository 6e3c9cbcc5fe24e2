// Writes a session as a demo file while it is played: the header at the start, each
// input as it comes, the end line when the program ends. Each game writes a file of its
// own, created under a temporary name beside the demo's place, and shows it at the
// place from the start: the place and the temporary name are one file, so every line,
// handed to the system as it is written, is at the place at once, and a crash leaves
// the session whole up to its last line (a demo without its end line, replayed up to
// there). A second game at once takes the place with its own file; each game takes it
// back every few seconds of play and when it ends, so the place always holds one whole
// session and, once both have ended, the session that ended last. Game thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/demo/demo_file.h"
#include "app/files/whole_file.h"

namespace lh {

// Where the game keeps the last session: $XDG_STATE_HOME/lunar-hopper/last-session.demo,
// or ~/.local/state/... when XDG_STATE_HOME is unset, empty or not an absolute path.
// Empty when neither it nor HOME gives a place.
std::filesystem::path last_session_path();

// How often a session takes its place back from a game played beside it: about five
// seconds of play at the PC timer's 18.2 ticks a second.
constexpr std::uint64_t kRetakePlaceTicks = 91;

class DemoRecorder final : public InputLog {
 public:
  // Starts a demo for each file, creating the folders it needs (the last session's
  // folder may not exist yet). A link is followed to its file; a link to nothing, a
  // pipe, a device or a directory is refused. On failure, `error` names the file and
  // why, and nothing is recorded.
  static std::unique_ptr<DemoRecorder> open(const std::vector<std::filesystem::path>& files,
                                            const Demo& header, std::string& error);
  ~DemoRecorder() = default;  // without finish, the files stay without their end line
  DemoRecorder(const DemoRecorder&) = delete;
  DemoRecorder& operator=(const DemoRecorder&) = delete;

  void record(const TimedInput& event) override;
  // The end line, and each file put at its place for good; nothing is recorded after
  // it. Returns "" or what failed to be written.
  std::string finish(std::uint64_t end_tick);

 private:
  explicit DemoRecorder(std::vector<std::unique_ptr<WholeFile>> files)
      : files_(std::move(files)) {}
  void write(const std::string& line);
  void take_places();
  void failed(const WholeFile& file, const std::string& why);

  std::vector<std::unique_ptr<WholeFile>> files_;  // the demo files being written
  std::uint64_t places_taken_tick_ = 0;            // when take_places last ran
  std::string error_;                              // the first write that failed
};

}  // namespace lh
