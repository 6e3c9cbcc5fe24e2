// The game's random generator worked out independently, so that tests can know its
// next draws and steer it: x = (x * 16598013 + 12820163) mod 2^24, each draw x / 2^24.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace lh::test_support {

inline std::uint32_t next_state(std::uint32_t x) {
  return static_cast<std::uint32_t>((std::uint64_t{x} * 16598013u + 12820163u) % (1u << 24));
}
inline double unit_of(std::uint32_t x) {
  return x / 16777216.0;
}

// The next n draws after a state.
inline std::vector<double> draws_after(std::uint32_t state, int n) {
  std::vector<double> draws;
  for (int i = 0; i < n; ++i) {
    state = next_state(state);
    draws.push_back(unit_of(state));
  }
  return draws;
}

// The state after n draws.
inline std::uint32_t state_after(std::uint32_t state, int n) {
  for (int i = 0; i < n; ++i) state = next_state(state);
  return state;
}

// How many draws lead from one state to another (up to a limit); -1 if none do.
inline int draws_between(std::uint32_t from, std::uint32_t to, int limit = 100) {
  for (int n = 0; n <= limit; ++n, from = next_state(from)) {
    if (from == to) return n;
  }
  return -1;
}

// What random_int(n) and random_step() make of a draw.
inline int int_of(double u, int n) {
  return static_cast<int>(std::floor(u * n)) + 1;
}
inline int step_of(double u) {
  return static_cast<int>(std::floor(u * 3)) - 1;
}

// The first state whose next n draws satisfy the predicate (there always is one for
// the predicates of these tests; the search gives up after the whole cycle).
inline std::uint32_t state_where(int n, const std::function<bool(const std::vector<double>&)>& ok) {
  for (std::uint32_t state = 1; state < (1u << 24); ++state) {
    if (ok(draws_after(state, n))) return state;
  }
  ADD_FAILURE() << "no generator state gives the wanted draws";
  return 0;
}

}  // namespace lh::test_support
