/*
 * Reads key presses from a file or standard input: each line loses its comment and blanks, is
 * rebuilt as a --keys list and goes through that option's own parser, so both share one syntax.
 * Errors come out as std::invalid_argument under the file's name.
 */
#include "app/simulator/key_file.h"

#include <stdexcept>

#include "app/files/input_file.h"

namespace lh {
namespace {

// The carriage return counts as blank, so lines ending in CR LF read the same.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// The line without its comment.
std::string_view without_comment(std::string_view line) {
  for (std::size_t at = 0; at < line.size(); ++at) {
    // In "5:#,6:a #end" the first # follows a colon and stays, while the second follows a blank
    // and cuts the line there.
    if (line[at] == '#' && (at == 0 || is_blank(line[at - 1]) || line[at - 1] == ',')) {
      return line.substr(0, at);
    }
  }
  return line;
}

}  // namespace

std::vector<TimedInput> parse_key_file_line(std::string_view line) {
  // The presses as one --keys list, each without the blanks around it.
  std::string list;
  std::string_view rest = without_comment(line);
  while (true) {
    const auto comma = rest.find(',');
    const std::string_view press = trimmed(rest.substr(0, comma));
    if (comma == std::string_view::npos) {
      if (!press.empty()) list += press;
      // Only one comma goes: "5:a," becomes "5:a", but "5:a,," still hands "5:a," to the parser.
      if (!list.empty() && list.back() == ',') list.pop_back();
      break;
    }
    list += press;
    list += ',';
    rest.remove_prefix(comma + 1);
  }
  return parse_key_list(list);
}

std::vector<TimedInput> read_key_file(const std::string& path) {
  const std::string name = "--keys-file " + path;
  std::vector<TimedInput> keys;
  try {
    // A press a line is the usual: room for that taken once, not grown as they come.
    if (path != "-") keys.reserve(count_lines(path, kMostKeyFileBytes));
    InputFile file(path, kMostKeyFileBytes, true);
    std::string line;
    bool ended = false;
    // Blank and comment lines count too, so the number matches the one an editor shows.
    for (std::size_t number = 1; file.next_line(line, ended); ++number) {
      try {
        for (const TimedInput& key : parse_key_file_line(line)) keys.push_back(key);
      } catch (const std::invalid_argument& error) {
        throw std::invalid_argument(name + ": line " + std::to_string(number) + ": " +
                                    error.what());
      }
    }
  } catch (const InputFileError& error) {
    throw std::invalid_argument(name + ": cannot read: " + error.what());
  }
  return keys;
}

}  // namespace lh
