// One output file of the simulator (the trace, a screen picture, the sound), written so
// that a run never destroys what it was asked to replace: the bytes go to a temporary
// file beside the file's place, renamed over it only once they are complete, and
// removed when the run stops before that. Standard output, a descriptor's name
// (/dev/stdout), devices and pipes cannot be replaced; they are written as they are.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace lh {

class OutputFile {
 public:
  // `what` names the kind of file in messages ("trace file"); `path` "-" is standard
  // output where `dash_is_standard_output`, else a file of that name.
  OutputFile(std::string_view what, std::string path, bool dash_is_standard_output = false);
  ~OutputFile();  // a file never committed leaves nothing behind
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::string& path() const { return path_; }

  // Whether two outputs would write one file: the same path once resolved, or the same
  // file reached by two names. Two outputs on the null device are harmless and apart.
  bool same_file(const OutputFile& other) const;

  // Checks, before anything is written, that the output can be written: a file of its
  // own gets its temporary file now (kept open only if `keep_open`, so that many
  // pictures need no descriptor each); standard output, a device or a pipe is opened
  // when kept open. Returns "" or a one-line message naming the file.
  std::string prepare(bool keep_open);

  // The stream to write to, opening it (a new temporary file) if prepare did not keep
  // it open; null with `error` set when it cannot be opened.
  std::FILE* open(std::string& error);

  // Whether the stream can be written at any place again (a file, not a pipe).
  bool seekable() const;

  // Flushes and closes the stream and puts the complete file in its place. Returns ""
  // or a one-line message; the temporary file is gone either way.
  std::string commit();

  // A one-line message for a failed write, with the error number it set.
  std::string cannot_write(int error) const;

 private:
  enum class Kind { StandardOutput, Direct, Replaced };

  void discard();

  std::string what_;             // "trace file", "screen file", "sound file"
  std::string path_;             // as given on the command line
  Kind kind_ = Kind::Replaced;   // how the bytes reach the file
  std::string place_;            // the resolved path the file is renamed to
  std::optional<dev_t> device_;  // identity of the file, where it exists
  std::optional<ino_t> inode_;   //   (device and inode number)
  bool null_device_ = false;     // the null device, where nothing collides
  mode_t mode_ = 0666;           // permissions the complete file gets
  std::string temporary_;        // the temporary file, while it exists
  std::FILE* stream_ = nullptr;  // open while written
};

// Installs handlers that remove the temporary files of unfinished outputs when SIGINT,
// SIGTERM or SIGHUP ends the program, then end it by the same signal. A signal that
// was inherited as ignored stays ignored.
void remove_temporary_files_on_signal();

}  // namespace lh
