/*
 * Turns a run's facts into text: one table gives an ending's name and reads it back, and the JSON
 * line is built from that name and the shortest form of each score.
 */
#include "app/runs/run_facts.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace lh {
namespace {

// A new ending needs a row here and a larger array size; without a row ending_name calls it
// "none".
constexpr std::array<std::pair<RunEnding, std::string_view>, 4> kEndingNames{{
    {RunEnding::none, "none"},
    {RunEnding::crash, "crash"},
    {RunEnding::escape, "escape"},
    {RunEnding::quit, "quit"},
}};

}  // namespace

std::string_view ending_name(RunEnding ending) {
  for (const auto& [value, name] : kEndingNames) {
    if (value == ending) return name;
  }
  return "none";
}

// An unknown name leaves `ending` as the caller set it.
bool ending_from_name(std::string_view name, RunEnding& ending) {
  for (const auto& [value, known] : kEndingNames) {
    if (known == name) {
      ending = value;
      return true;
    }
  }
  return false;
}

std::string score_text(single score) {
  std::array<char, 32> digits{};
#ifdef __EMSCRIPTEN__
  // The page's library has no to_chars for floating point: the fewest significant
  // digits that read back as the same single, in printf's shortest form.
  for (int precision = 1;; ++precision) {
    std::snprintf(digits.data(), digits.size(), "%.*g", precision, static_cast<double>(score));
    // 87.25 comes out as 9e+01, 87 and 87.2 before four digits read back equal. Nine digits are
    // enough for any single, and the limit also ends the loop for a NaN, which equals nothing.
    if (precision >= 9 || std::strtof(digits.data(), nullptr) == score) return digits.data();
  }
#else
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), score);
  // to_chars writes no terminating null, so the end pointer bounds the text.
  return {digits.data(), written.ptr};
#endif
}

std::string facts_json(const RunFacts& facts, std::uint64_t ticks) {
  return "{\"score\":" + score_text(facts.score) +
         ",\"best_score\":" + score_text(facts.high_score) +
         ",\"distance\":" + std::to_string(facts.distance) +
         ",\"checkpoint\":" + std::to_string(facts.checkpoint) + ",\"ending\":\"" +
         std::string(ending_name(facts.ending)) + "\",\"end_tick\":" +
         std::to_string(facts.end_tick) + ",\"ticks\":" + std::to_string(ticks) + "}";
}

}  // namespace lh
