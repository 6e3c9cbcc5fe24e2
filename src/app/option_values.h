// Both programs' command lines: an option that takes a value must have one, and words
// the parser did not take are named in the order they were given.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lh {

// The name of the value an option takes ("FILE"), or none for a flag or an unknown word.
using ValueNameOf = std::function<std::optional<std::string>(std::string_view option)>;

// The value names of a command-line parser's options (CLI11's App, which only the one
// file per program that builds the parser includes).
template <typename Parser>
ValueNameOf value_names_of(const Parser& parser) {
  return [&parser](std::string_view word) -> std::optional<std::string> {
    const auto* option = parser.get_option_no_throw(std::string(word));
    if (option == nullptr || option->get_items_expected_min() == 0) return std::nullopt;
    return option->get_type_name();
  };
}

// An option that takes a value but is followed by another option, or by nothing, is
// named here, since the parser would take the next option as the value or report the
// word after it as unexpected. Throws std::invalid_argument.
void check_values_present(const ValueNameOf& value_name_of, int argc, const char* const* argv);

// Throws std::invalid_argument naming the words left over, if there are any.
void check_nothing_left(const std::vector<std::string>& left_over);

}  // namespace lh
