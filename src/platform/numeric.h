// The game's numeric conventions: 16-bit integers, single-precision reals,
// ties-to-even conversion to integers and the whole part of a real.
#pragma once

#include <cmath>
#include <cstdint>

namespace lh {

using int16 = std::int16_t;
using single = float;

// A real stored in a single variable: rounded to the nearest single, ties to even
// (the default IEEE rounding of a double-to-float conversion).
constexpr single to_single(double value) {
  return static_cast<single>(value);
}

// A real converted to an integer: nearest integer, ties to even (0.5 -> 0, 1.5 -> 2).
// std::nearbyint follows the current rounding mode, which the program never changes
// from round-to-nearest-even.
inline int16 round_to_int16(double value) {
  return static_cast<int16>(static_cast<long>(std::nearbyint(value)));
}

// The whole part of a real: truncation toward zero. The game takes it only of
// values that are 0 or more, where it equals the floor.
inline int16 whole_part(double value) {
  return static_cast<int16>(static_cast<long>(std::trunc(value)));
}

// 16-bit integer arithmetic wraps modulo 2^16 without error.
constexpr int16 wrap16(long value) {
  return static_cast<int16>(
      static_cast<std::uint16_t>(static_cast<unsigned long>(value) & 0xFFFFu));
}

}  // namespace lh
