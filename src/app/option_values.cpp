/*
 * Reports command-line mistakes as std::invalid_argument: one check walks the raw arguments, the
 * other joins the words left over.
 */
#include "app/option_values.h"

#include <stdexcept>

namespace lh {

void check_values_present(const ValueNameOf& value_name_of, int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // After "--" no word is looked up as an option.
    if (argument == "--") return;
    const std::optional<std::string> value_name = value_name_of(argument);
    if (!value_name) continue;
    if (i + 1 == argc) {
      throw std::invalid_argument(std::string(argument) + ": missing its value " + *value_name);
    }
    const std::string_view next = argv[i + 1];
    // One dash is let through, so "-5" can be a value.
    if (next.starts_with("--")) {
      throw std::invalid_argument(std::string(argument) + ": missing its value " + *value_name +
                                  " before \"" + std::string(next) + "\"");
    }
    // Skipping it keeps a value from being looked up as an option itself.
    ++i;  // the value, whatever it looks like
  }
}

void check_nothing_left(const std::vector<std::string>& left_over) {
  if (left_over.empty()) return;
  std::string words;
  for (const std::string& word : left_over) words += " " + word;
  throw std::invalid_argument("not expected:" + words);
}

}  // namespace lh
