// Files the programs read (demos, key files, the config file, the folders list): only a
// regular file, or standard input where a command documents "-", and never more than a
// limit. A pipe, a device or a directory is refused before anything could block on it,
// and a file that is huge or endless costs no more memory than its limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lh {

// Why an input file cannot be read, in a few words ("a directory, not a file"); the
// caller names the file and the option around it.
class InputFileError : public std::runtime_error {
 public:
  explicit InputFileError(const std::string& why, int error_number = 0)
      : std::runtime_error(why), error_number_(error_number) {}
  // The system's error number where the system refused (ENOENT: no such file), or 0.
  int error_number() const { return error_number_; }

 private:
  int error_number_;
};

class InputFile {
 public:
  // Opens `path` for reading at most `most_bytes`; "-" is standard input where
  // `dash_is_standard_input`. Throws InputFileError.
  InputFile(const std::string& path, std::uint64_t most_bytes, bool dash_is_standard_input = false);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The next line without its line feed; false at the end of the file. `ended` says
  // whether the line had its line feed (only the file's last line may lack one).
  // Throws InputFileError when reading fails or the file passes its limit.
  bool next_line(std::string& line, bool& ended);

  // Everything not read yet. Throws InputFileError.
  std::string rest();

 private:
  friend std::size_t count_lines(const std::string& path, std::uint64_t most_bytes);
  bool fill();  // more bytes into the buffer; false at the end of the file

  int fd_ = -1;                   // the open file
  bool own_fd_ = true;            // standard input is left open
  std::uint64_t most_bytes_ = 0;  // the limit
  std::uint64_t read_bytes_ = 0;  // bytes taken from the file so far
  std::string buffer_;            // read and not yet handed out
  std::size_t start_ = 0;         // where the unread part of the buffer begins
  bool at_end_ = false;           // the file has no more bytes
};

// The whole of a file of at most `most_bytes`. Throws InputFileError.
std::string read_input_file(const std::string& path, std::uint64_t most_bytes,
                            bool dash_is_standard_input = false);

// What a path names that is not a file to read or write, in words ("a directory, not
// a file"), by its st_mode.
std::string_view not_a_file_words(unsigned mode);

// The line feeds in a file of at most `most_bytes`, read in pieces (for knowing how
// much room its records want before reading them). Throws InputFileError.
std::size_t count_lines(const std::string& path, std::uint64_t most_bytes);

// A size in words for messages: "256 MiB", "64 KiB", "100 bytes".
std::string size_words(std::uint64_t bytes);

}  // namespace lh
