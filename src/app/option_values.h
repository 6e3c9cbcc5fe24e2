// Both programs' command lines: an option that takes a value must have one.
#pragma once

#include <CLI/CLI.hpp>

namespace lh {

// An option that takes a value but is followed by another option, or by nothing, is
// named here, since the parser would take the next option as the value or report the
// word after it as unexpected. Throws std::invalid_argument.
void check_values_present(const CLI::App& app, int argc, const char* const* argv);

}  // namespace lh
