// The standard headers nearly every file of the project includes, compiled once per
// library and test program (target_precompile_headers) instead of once per file: most
// of a small file's compile time is spent reading them.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>
