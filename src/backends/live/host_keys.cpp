/*
 * Turns a host's name for a physical key, a USB usage number or a browser code string, into the
 * key's position on the PC keyboard. Each public lookup first tries the regular runs (letters,
 * digits, function keys, keypad digits), where an index into the run is enough to find the key.
 * What is left is searched for in one table that carries both names side by side, so the two
 * lookups agree on those keys. There is no mutable state, and a name found nowhere gives nothing.
 */
#include "backends/live/host_keys.h"

#include <array>
#include <cstddef>

namespace lh {

namespace {

// The lookups scan from the top and stop at the first match, so each usage and code should appear
// once. Positions may repeat: usages 49 and 50 both give the backslash key.
struct HostKey {
  int usage;              // USB HID usage, keyboard page
  std::string_view code;  // KeyboardEvent.code
  // Carries the extended prefix as well as the scan code: NumpadDecimal and Delete share
  // kScanDelete and differ only in the prefix.
  PcKeyPosition position;
};

// The keys outside the runs of letters, digits, F1 to F10 and keypad digits.
constexpr auto kHostKeys = std::to_array<HostKey>({
    {41, "Escape", plain_key(kScanEscape)},
    {45, "Minus", us_key_at('-')},
    {46, "Equal", us_key_at('=')},
    {42, "Backspace", plain_key(kScanBackspace)},
    {43, "Tab", plain_key(kScanTab)},
    {47, "BracketLeft", us_key_at('[')},
    {48, "BracketRight", us_key_at(']')},
    {40, "Enter", plain_key(kScanEnter)},
    {224, "ControlLeft", plain_key(kScanLeftCtrl)},
    {51, "Semicolon", us_key_at(';')},
    {52, "Quote", us_key_at('\'')},
    {53, "Backquote", us_key_at('`')},
    {225, "ShiftLeft", plain_key(kScanLeftShift)},
    {49, "Backslash", us_key_at('\\')},
    {50, "IntlHash", us_key_at('\\')},  // the ISO key beside Enter
    {54, "Comma", us_key_at(',')},
    {55, "Period", us_key_at('.')},
    {56, "Slash", us_key_at('/')},
    {229, "ShiftRight", plain_key(kScanRightShift)},
    {85, "NumpadMultiply", plain_key(kScanKeypadStar)},
    {226, "AltLeft", plain_key(kScanLeftAlt)},
    {44, "Space", plain_key(kScanSpace)},
    {57, "CapsLock", plain_key(kScanCapsLock)},
    {83, "NumLock", plain_key(kScanNumLock)},
    {71, "ScrollLock", plain_key(kScanScrollLock)},
    {86, "NumpadSubtract", plain_key(kScanKeypadMinus)},
    {87, "NumpadAdd", plain_key(kScanKeypadPlus)},
    {99, "NumpadDecimal", plain_key(kScanDelete)},
    {100, "IntlBackslash", plain_key(kScanIsoBackslash)},
    {68, "F11", plain_key(kScanF11)},
    {69, "F12", plain_key(kScanF12)},
    // The keys an enhanced keyboard sends with the extended prefix.
    {88, "NumpadEnter", prefixed_key(kScanEnter)},
    {228, "ControlRight", prefixed_key(kScanLeftCtrl)},
    {84, "NumpadDivide", prefixed_key(us_key_at('/').scan)},
    {70, "PrintScreen", prefixed_key(kScanKeypadStar)},
    {230, "AltRight", prefixed_key(kScanLeftAlt)},
    {74, "Home", prefixed_key(kScanHome)},
    {82, "ArrowUp", prefixed_key(kScanUp)},
    {75, "PageUp", prefixed_key(kScanPageUp)},
    {80, "ArrowLeft", prefixed_key(kScanLeft)},
    {79, "ArrowRight", prefixed_key(kScanRight)},
    {77, "End", prefixed_key(kScanEnd)},
    {81, "ArrowDown", prefixed_key(kScanDown)},
    {78, "PageDown", prefixed_key(kScanPageDown)},
    {73, "Insert", prefixed_key(kScanInsert)},
    {76, "Delete", prefixed_key(kScanDelete)},
});

// The runs, in the order both namings keep them.
constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
// Keypad digits are indexed by this order too, so kKeypadDigitScans has to list its scan codes the
// same way, 1 to 9 and then 0.
constexpr std::string_view kDigits = "1234567890";  // the keyboard's order: 0 after 9
constexpr int kUsageA = 4;
constexpr int kUsage1 = 30;
constexpr int kUsageF1 = 58;
constexpr int kUsageKeypad1 = 89;

// Like the three helpers below, does no range check: the caller must pass an index inside the run.
PcKeyPosition letter_key(std::size_t index) {
  return us_key_at(kLetters[index]);
}
PcKeyPosition digit_key(std::size_t index) {
  return us_key_at(kDigits[index]);
}
// Relies on F1 to F10 having consecutive scan codes; F11 and F12 have table entries instead.
PcKeyPosition function_key(std::size_t index) {
  return plain_key(static_cast<std::uint8_t>(kScanF1 + index));
}
PcKeyPosition keypad_digit_key(std::size_t index) {
  return plain_key(kKeypadDigitScans[index]);
}

// Where `text` is in `run`, when it is one character of it.
std::optional<std::size_t> index_in(std::string_view run, std::string_view text) {
  // Turns away an empty rest and longer ones, so "F11" (rest "11") and "NumpadEnter" (rest
  // "Enter") go on to the table.
  if (text.size() != 1) return std::nullopt;
  const auto at = run.find(text[0]);
  if (at == std::string_view::npos) return std::nullopt;
  return at;
}

// The run index of a name PREFIX + one of `run`'s characters ("KeyA", "Digit7").
std::optional<std::size_t> suffix_in(std::string_view code, std::string_view prefix,
                                     std::string_view run) {
  if (!code.starts_with(prefix)) return std::nullopt;
  return index_in(run, code.substr(prefix.size()));
}

}  // namespace

std::optional<PcKeyPosition> pc_key_of_usb_usage(int usage) {
  const auto in_run = [usage](int first, std::size_t length) {
    // Compared as signed numbers, so a negative usage fails here and is never turned into a huge
    // index.
    return usage >= first && usage < first + static_cast<int>(length);
  };
  const auto index = [usage](int first) { return static_cast<std::size_t>(usage - first); };
  // Usage 20 gives index 20 - 4 = 16, the letter q; usage 39 in the next run gives 39 - 30 = 9,
  // the digit 0.
  if (in_run(kUsageA, kLetters.size())) return letter_key(index(kUsageA));
  if (in_run(kUsage1, kDigits.size())) return digit_key(index(kUsage1));
  if (in_run(kUsageF1, 10)) return function_key(index(kUsageF1));
  if (in_run(kUsageKeypad1, kDigits.size())) return keypad_digit_key(index(kUsageKeypad1));
  for (const HostKey& key : kHostKeys) {
    if (key.usage == usage) return key.position;
  }
  return std::nullopt;
}

std::optional<PcKeyPosition> pc_key_of_code(std::string_view code) {
  // Same order as kLetters, so an index found here fits there: "KeyQ" gives 16, as usage 20 does.
  constexpr std::string_view kUpperLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  if (const auto at = suffix_in(code, "Key", kUpperLetters)) return letter_key(*at);
  if (const auto at = suffix_in(code, "Digit", kDigits)) return digit_key(*at);
  if (const auto at = suffix_in(code, "Numpad", kDigits)) return keypad_digit_key(*at);
  if (const auto at = suffix_in(code, "F", "123456789")) return function_key(*at);
  // Two characters after the F never match a run, so F10 is tested by itself, with index 9 as the
  // tenth key.
  if (code == "F10") return function_key(9);
  for (const HostKey& key : kHostKeys) {
    if (key.code == code) return key.position;
  }
  return std::nullopt;
}

}  // namespace lh
