#include "app/option_values.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace lh {

void check_values_present(const CLI::App& app, int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") return;
    const CLI::Option* option = app.get_option_no_throw(std::string(argument));
    if (option == nullptr || option->get_items_expected_min() == 0) continue;
    if (i + 1 == argc) {
      throw std::invalid_argument(std::string(argument) + ": missing its value " +
                                  option->get_type_name());
    }
    const std::string_view next = argv[i + 1];
    if (next.starts_with("--")) {
      throw std::invalid_argument(std::string(argument) + ": missing its value " +
                                  option->get_type_name() + " before \"" + std::string(next) +
                                  "\"");
    }
    ++i;  // the value, whatever it looks like
  }
}

}  // namespace lh
