/*
 * Turns key presses written as text into timed inputs, and named presses back into text. A list is
 * cut at its commas, and each item at its first colon into a moment and a key; the moment is cut
 * again at its dot and the key at its plus signs. Parsing ends at the first bad item with an
 * exception, so a caller gets the whole list or nothing. No state is kept between calls.
 */
#include "app/simulator/key_list.h"

#include <array>
#include <stdexcept>
#include <string>

#include "platform/text_values.h"

namespace lh {
namespace {

// Shift states a press can carry.
constexpr std::array<std::pair<std::string_view, std::uint8_t>, 5> kModifiers{{
    {"shift", kShiftLeft},
    {"ctrl", kCtrl},
    {"alt", kAlt},
    {"numlock", kNumLock},
    {"capslock", kCapsLock},
}};

}  // namespace

std::optional<std::uint8_t> modifier_bit(std::string_view name) {
  for (const auto& [modifier, bit] : kModifiers) {
    if (modifier == name) return bit;
  }
  return std::nullopt;
}

TimedInput parse_key_press(std::string_view item) {
  const auto colon = item.find(':');
  if (colon == std::string_view::npos) {
    throw std::invalid_argument("key press " + quoted(item) + " is not TICK[.N]:KEY[+MOD...]");
  }
  // TICK, or TICK.N for the n-th separate arrival within the tick.
  const std::string_view moment = item.substr(0, colon);
  // Without a dot, find gives npos and the whole moment is the tick. The size comparison below
  // then tells whether an arrival was written: "5.2" leaves "5" here and "2" for the arrival.
  const std::string_view tick_text = moment.substr(0, moment.find('.'));
  const auto tick = decimal_value(tick_text);
  if (!tick) {
    throw std::invalid_argument("key press " + quoted(item) + ": " + quoted(tick_text) +
                                " is not a tick number");
  }
  std::uint64_t arrival = 0;
  if (tick_text.size() < moment.size()) {
    const std::string_view arrival_text = moment.substr(tick_text.size() + 1);
    const auto count = decimal_value(arrival_text);
    // This bound is what lets the return statement narrow the arrival to 32 bits without losing
    // anything.
    if (!count || *count > UINT32_MAX) {
      throw std::invalid_argument("key press " + quoted(item) + ": " + quoted(arrival_text) +
                                  " is not an arrival number");
    }
    arrival = *count;
  }
  // Tick 0 passes only with a non-zero arrival: "0.1:" gets through this check, while "0:" and
  // "0.0:" are refused.
  if (*tick < 1 && arrival == 0) {
    throw std::invalid_argument("key press " + quoted(item) +
                                ": keys arrive with the clock from tick 1 on");
  }
  std::string_view rest = item.substr(colon + 1);
  const std::string_view key_name = rest.substr(0, rest.find('+'));
  if (key_name.empty()) {
    throw std::invalid_argument("key press " + quoted(item) + " names no key");
  }
  auto key = key_of_name(key_name);
  if (!key) {
    throw std::invalid_argument("key press " + quoted(item) + ": unknown key " + quoted(key_name));
  }
  rest.remove_prefix(key_name.size());
  while (!rest.empty()) {
    // With the key name or a modifier just removed, rest is either empty or begins with '+'. A
    // trailing plus leaves an empty name, which matches no modifier and is refused.
    rest.remove_prefix(1);  // the '+'
    const std::string_view name = rest.substr(0, rest.find('+'));
    const auto bit = modifier_bit(name);
    if (!bit) {
      throw std::invalid_argument("key press " + quoted(item) + ": unknown modifier " +
                                  quoted(name));
    }
    // OR keeps the shift bits the key name itself brought, and makes a repeated modifier harmless.
    key->shift = static_cast<std::uint8_t>(key->shift | *bit);
    rest.remove_prefix(name.size());
  }
  return {.at = {.tick = *tick, .arrival = static_cast<std::uint32_t>(arrival)}, .what = *key};
}

std::vector<TimedInput> parse_key_list(std::string_view list) {
  std::vector<TimedInput> keys;
  if (list.empty()) return keys;  // an empty list presses nothing
  while (true) {
    const auto comma = list.find(',');
    // Without a comma, substr runs to the end of the list. A trailing comma leaves an empty last
    // item, which is refused because it has no colon.
    keys.push_back(parse_key_press(list.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return keys;
}

std::string format_key_list(const std::vector<NamedTimedKey>& items) {
  std::string list;
  for (const auto& [tick, name] : items) {
    if (name.empty() || name.find(',') != std::string::npos) {
      throw std::invalid_argument("key name " + quoted(name) + " cannot be written in a key list");
    }
    if (!list.empty()) list += ',';
    list += std::to_string(tick) + ":" + name;
  }
  return list;
}

}  // namespace lh
