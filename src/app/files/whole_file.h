// Files the game writes (the kept session, a recorded demo, screenshots, the config
// file): each is written under a temporary name beside its place, created exclusively,
// and only renamed into the place once complete, so that a full disk, a crash or a
// second game never leaves half a file where a whole one was.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace lh {

// Where an output named `path` goes: a link is followed to the file it names, so that
// the file is replaced and the link kept; a link to nothing, a loop of links, a
// directory, a pipe or a device is refused. Returns "" and sets `place`, or returns
// why in a few words.
std::string output_place(const std::filesystem::path& path, std::filesystem::path& place);

// A file being written: a temporary file of its own beside `place`, removed unless it
// is put in its place.
class WholeFile {
 public:
  // Creates the temporary file (the folder must exist). `tag` goes into its name
  // (".NAME.TAG.XXXXXX"), for telling whose it is. On failure stream() is null and
  // error() says why.
  explicit WholeFile(std::filesystem::path place, std::string_view tag = "new");
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  std::FILE* stream() const { return stream_; }
  const std::filesystem::path& place() const { return place_; }
  const std::filesystem::path& temporary() const { return temporary_; }
  const std::string& error() const { return error_; }

  // Flushes what was written to the system. False with error() set when it fails.
  bool flush();

  // Puts what was written so far at the place, replacing whatever is there, while the
  // file stays open for more: the place and the temporary name then name one file, so
  // that every later line shows at the place at once. Where the file system has no
  // hard links, the place gets a copy of what was written so far. False with error().
  bool show_at_place();

  // Closes the file and puts it at its place, replacing what is there. False with
  // error() set (the temporary file is removed either way).
  bool replace();

  // Closes the file and puts it at its place only if nothing is there: false with
  // error() "exists" when the place is taken, and the temporary file removed.
  bool place_new();

 private:
  bool close(bool sync);
  bool link_over_place();  // false with errno set
  bool fail(std::string why);
  void remove_temporary();

  std::filesystem::path place_;      // where the complete file goes
  std::string tag_;                  // in the temporary names, for telling whose
  std::filesystem::path temporary_;  // the file while written; empty once gone
  std::FILE* stream_ = nullptr;      // open while written
  bool linked_ = false;              // the place names this very file
  std::string error_;                // the first failure
};

// `bytes` as the whole file at `place`: replacing what is there, or only where
// nothing is (`replace_existing` false). Returns "" or why.
std::string write_whole_file(const std::filesystem::path& place, std::string_view bytes,
                             bool replace_existing);

// Temporary files of the game's own beside `place` (".NAME.TAG.PID.XXXXXX") whose
// process has ended: a game stopped by a crash leaves its own behind.
void remove_orphaned_temporaries(const std::filesystem::path& place, std::string_view tag);

}  // namespace lh
