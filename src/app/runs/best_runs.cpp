/*
 * Keeps a ranked list of runs as text, one line a run under a header line. Reading checks each
 * field and the order of the scores, and throws BestRunsError at the first fault instead of
 * returning part of a list. Placing a run changes only the vector passed in, so storing the text
 * and handling the demo of a dropped run are left to the caller. The ranking relies on the list
 * being sorted from the best score down.
 */
#include "app/runs/best_runs.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "platform/text_values.h"

namespace lh {
namespace {

constexpr std::string_view kListHeader = "lunar-hopper-best-runs 1";
// Counts the fields after the word "run", so a split line has one more.
constexpr std::size_t kRunFields = 9;
constexpr std::string_view kDemoPrefix = "best-run-";
constexpr std::string_view kDemoSuffix = ".demo";
constexpr std::string_view kDateForm = "0000-00-00T00:00:00";  // 0 stands for a digit

// Two blanks in a row give an empty field, so "a  b" splits into three and the field count catches
// it. For the last field, blank is npos and substr stops at the end of the line.
std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = line.find(' ', start);
    fields.push_back(line.substr(start, blank - start));
    if (blank == std::string_view::npos) return fields;
    start = blank + 1;
  }
}

struct LineFault {
  std::size_t line;
  std::string what;
};

[[noreturn]] void refuse(std::size_t line, const std::string& what) {
  throw LineFault{line, what};
}

// A single as from_chars reads it. The page's library has no from_chars for floating
// point: there strtof reads it, given only the characters a score is written with so
// that it takes no blanks, signs in front or hexadecimal.
bool single_of(std::string_view text, single& value) {
#ifdef __EMSCRIPTEN__
  if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos ||
      (std::isdigit(static_cast<unsigned char>(text[0])) == 0 && text[0] != '.')) {
    return false;
  }
  const std::string copy(text);
  char* end = nullptr;
  // strtof sets errno on a range error but does not clear it, so an old value would look like a
  // failure.
  errno = 0;
  value = std::strtof(copy.c_str(), &end);
  // Stopping early means trailing characters: "1.2.3" ends at the second point and is refused.
  return errno == 0 && end == copy.c_str() + copy.size();
#else
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
#endif
}

// from_chars also accepts "inf", "nan" and a leading minus, so these are ruled out here. A NaN
// would break the comparisons that keep the list sorted.
single score_of(std::string_view text, std::size_t line) {
  single value = 0;
  if (!single_of(text, value) || !std::isfinite(value) || value < 0) {
    refuse(line, lh::quoted(text) + " is not a score");
  }
  return value;
}

// The limit is the largest int16, so the cast keeps the value.
int16 whole_of(std::string_view text, std::size_t line, std::string_view what) {
  const auto value = decimal_value(text, 32767);
  if (!value) refuse(line, lh::quoted(text) + " is not a " + std::string(what));
  return static_cast<int16>(*value);
}

// Checks the form, not the calendar. Passing it fixes the length at 19 characters, which the
// listing needs when it replaces the "T".
bool is_date(std::string_view text) {
  if (text.size() != kDateForm.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (kDateForm[i] == '0' ? !digit : text[i] != kDateForm[i]) return false;
  }
  return true;
}

// A demo's name as the game gives it: in the state folder itself, never elsewhere.
bool is_demo_name(std::string_view name) {
  // The strict comparison asks for at least one character between prefix and suffix:
  // "best-run-.demo" is refused.
  return name.size() > kDemoPrefix.size() + kDemoSuffix.size() && name.starts_with(kDemoPrefix) &&
         name.ends_with(kDemoSuffix) && name.find('/') == std::string_view::npos;
}

// Blanks separate the fields, so a version must be printable ASCII without any.
bool is_version(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return c > ' ' && c < 0x7f;
  });
}

// The field order here must match the one write_best_runs puts out.
BestRun run_of(std::string_view line, std::size_t number) {
  const std::vector<std::string_view> fields = fields_of(line);
  if (fields.size() != kRunFields + 1 || fields[0] != "run") {
    refuse(number, "not a run line of " + std::to_string(kRunFields) + " fields");
  }
  BestRun run;
  run.facts.score = score_of(fields[1], number);
  run.facts.high_score = score_of(fields[2], number);
  run.facts.distance = whole_of(fields[3], number, "distance");
  run.facts.checkpoint = whole_of(fields[4], number, "checkpoint");
  if (!ending_from_name(fields[5], run.facts.ending)) {
    refuse(number, lh::quoted(fields[5]) + " is not an ending");
  }
  const auto end_tick = decimal_value(fields[6]);
  if (!end_tick) refuse(number, lh::quoted(fields[6]) + " is not a tick");
  run.facts.end_tick = *end_tick;
  if (!is_date(fields[7])) refuse(number, lh::quoted(fields[7]) + " is not a date and time");
  run.date = std::string(fields[7]);
  if (!is_version(fields[8])) refuse(number, lh::quoted(fields[8]) + " is not a game version");
  run.game_version = std::string(fields[8]);
  if (!is_demo_name(fields[9])) refuse(number, lh::quoted(fields[9]) + " is not a best run's demo");
  run.demo_file = std::string(fields[9]);
  return run;
}

// The date as a file name takes it: 20261230-124005.
std::string compact_date(std::string_view date) {
  std::string compact;
  for (const char c : date) {
    if (std::isdigit(static_cast<unsigned char>(c)) != 0) compact += c;
    if (c == 'T') compact += '-';
  }
  return compact;
}

// Text already as wide as the column is returned uncut, so a long value shifts its row but loses
// nothing.
std::string padded(std::string text, std::size_t width, bool right) {
  if (text.size() >= width) return text;
  const std::string fill(width - text.size(), ' ');
  return right ? fill + text : text + fill;
}

}  // namespace

// An empty list gives the header alone, which reads back as an empty list. The strings are written
// unchecked: a blank in one would split it into two fields on reading.
std::string write_best_runs(const std::vector<BestRun>& runs) {
  std::string text = std::string(kListHeader) + "\n";
  for (const BestRun& run : runs) {
    text += "run " + score_text(run.facts.score) + " " + score_text(run.facts.high_score) + " " +
            std::to_string(run.facts.distance) + " " + std::to_string(run.facts.checkpoint) + " " +
            std::string(ending_name(run.facts.ending)) + " " +
            std::to_string(run.facts.end_tick) + " " + run.date + " " + run.game_version + " " +
            run.demo_file + "\n";
  }
  return text;
}

std::vector<BestRun> read_best_runs(std::string_view text) {
  std::vector<BestRun> runs;
  try {
    // This also guarantees that the loop finds a newline for each line; with npos, end + 1 would
    // wrap to 0 and start over.
    if (!text.empty() && text.back() != '\n') refuse(0, "its last line is cut short");
    std::size_t number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find('\n', start);
      const std::string_view line = text.substr(start, end - start);
      start = end + 1;
      ++number;
      if (number == 1) {
        if (line != kListHeader) refuse(1, "not a list of best runs of this format");
        continue;
      }
      if (runs.size() == kBestRunsKept) refuse(number, "more than ten runs");
      runs.push_back(run_of(line, number));
      // Equal neighbours are allowed, since a tie is a valid order.
      if (runs.size() > 1 && runs[runs.size() - 2].facts.score < runs.back().facts.score) {
        refuse(number, "a better run below a worse one");
      }
    }
    if (number == 0) refuse(0, "empty");
  } catch (const LineFault& fault) {
    throw BestRunsError(fault.line == 0 ? fault.what
                                        : "line " + std::to_string(fault.line) + ": " + fault.what);
  }
  return runs;
}

// Only a strictly lower score gives way, so a tie ranks below the runs already there: 700 against
// 900, 700, 500 gets rank 3. A full list whose last score is equal gives no rank.
std::optional<std::size_t> rank_of_score(const std::vector<BestRun>& runs, single score) {
  const auto below = std::find_if(runs.begin(), runs.end(),
                                  [score](const BestRun& run) { return run.facts.score < score; });
  const auto index = static_cast<std::size_t>(below - runs.begin());
  if (index >= kBestRunsKept) return std::nullopt;
  return index + 1;
}

std::string best_runs_listing(const std::vector<BestRun>& runs, const std::filesystem::path& folder) {
  if (runs.empty()) return "No best runs kept yet in " + folder.string() + ".\n";
  std::string text = "Best runs kept in " + folder.string() + ":\n";
  text += "rank        score  distance  ending  date                 demo\n";
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const BestRun& run = runs[i];
    std::string date = run.date;
    // Index 10 is the "T", so the date must have at least eleven characters.
    date[10] = ' ';  // 2026-12-30 12:40:05
    text += padded(std::to_string(i + 1), 4, true) + "  " +
            padded(score_text(run.facts.score), 11, true) + "  " +
            padded(std::to_string(run.facts.distance), 8, true) + "  " +
            padded(std::string(ending_name(run.facts.ending)), 6, false) + "  " + date + "  " +
            run.demo_file;
    if (!run.replayable()) {
      text += "  (not replayable: recorded by game version " + run.game_version + ")";
    }
    text += "\n";
  }
  return text;
}

// The new run is never the one dropped: its index is below kBestRunsKept, while the surplus entry
// sits at that index. One removal is enough if the list was within the limit before.
std::optional<PlacedRun> place_best_run(std::vector<BestRun>& runs, const BestRun& run) {
  const std::optional<std::size_t> rank = rank_of_score(runs, run.facts.score);
  if (!rank) return std::nullopt;
  runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(*rank - 1), run);
  PlacedRun placed{*rank, std::nullopt};
  if (runs.size() > kBestRunsKept) {
    placed.dropped = runs.back();
    runs.pop_back();
  }
  return placed;
}

// From the second attempt on, the number keeps names apart: 2026-12-30T12:40:05, tick 5000,
// attempt 2 gives best-run-20261230-124005-5000-2.demo.
std::string best_run_demo_name(std::string_view date, std::uint64_t end_tick, int attempt) {
  return std::string(kDemoPrefix) + compact_date(date) + "-" + std::to_string(end_tick) +
         (attempt == 1 ? "" : "-" + std::to_string(attempt)) + std::string(kDemoSuffix);
}

// For a four-digit year the result has the 19 characters of kDateForm, so the reader accepts it.
std::string local_date_time(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  std::array<char, 32> text{};
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &local);
  return {text.data(), length};
}

}  // namespace lh
