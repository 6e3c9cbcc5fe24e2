#include "platform/pc_key_names.h"

#include <array>

namespace lh {
namespace {

// A key without a character, known by its name.
struct NamedKey {
  std::string_view name;
  KeyPress key;
};

// The named keys: the keypad arrows the traps catch, the separate cursor block that
// reaches the keyboard buffer as 0 + scan code, and three keys with characters.
constexpr std::array<NamedKey, 11> kNamedKeys{{
    {"up", {kScanUp, 0, -1}},
    {"down", {kScanDown, 0, -1}},
    {"left", {kScanLeft, 0, -1}},
    {"right", {kScanRight, 0, -1}},
    {"cup", {kScanUp, kExtended, -1}},
    {"cdown", {kScanDown, kExtended, -1}},
    {"cleft", {kScanLeft, kExtended, -1}},
    {"cright", {kScanRight, kExtended, -1}},
    {"esc", {kScanEscape, 0, kCharEscape}},
    {"enter", {kScanEnter, 0, kCharEnter}},
    {"space", {kScanSpace, 0, kCharSpace}},
}};

// The press of one printable character: its key's scan code on the US layout, with
// left Shift held for the characters on a key's upper half.
std::optional<KeyPress> key_of_character(char c) {
  const auto key = us_key_typing(c);
  if (!key) return std::nullopt;
  return KeyPress{key->scan, key->shifted ? kShiftLeft : std::uint8_t{0},
                  static_cast<unsigned char>(c)};
}

}  // namespace

std::optional<KeyPress> key_of_name(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) return named.key;
  }
  // ',', ':' and '+' separate the parts of a list and cannot be keys themselves.
  if (name.size() == 1 && name != "," && name != ":" && name != "+") {
    return key_of_character(name.front());
  }
  return std::nullopt;
}

}  // namespace lh
