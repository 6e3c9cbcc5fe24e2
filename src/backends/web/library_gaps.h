// The browser build's compiler (emscripten 3.1.6) has a C++20 library that lacks a few
// pieces the game uses: std::bit_cast and std::ranges::all_of. Force-included into
// every file of that build only, this header supplies each where the library lacks it,
// with the meaning the standard gives it; everywhere else it adds nothing.
#pragma once

#include <algorithm>
#include <bit>
#include <iterator>
#include <type_traits>

#if defined(__EMSCRIPTEN__) && !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#if defined(__EMSCRIPTEN__) && !defined(__cpp_lib_ranges)
namespace std::ranges {
// The range form, the one the game calls.
template <class Range, class Predicate>
constexpr bool all_of(Range&& range, Predicate predicate) {
  return std::all_of(std::begin(range), std::end(range), predicate);
}
}  // namespace std::ranges
#endif
