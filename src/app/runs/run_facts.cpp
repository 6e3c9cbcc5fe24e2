#include "app/runs/run_facts.h"

#include <array>
#include <charconv>
#include <utility>

namespace lh {
namespace {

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
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), score);
  return {digits.data(), written.ptr};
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
