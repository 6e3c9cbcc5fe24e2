// A pilot for whole-flight tests: it flies the ship through the stages by reading the
// cells below it, the way a player sees the field coming up, and presses the keypad
// arrows for the next frame. The field rises one row per frame, so the cell that the
// ship will test k frames from now is the one k rows below its future row today.
// It can also be told to fly into something at an exact distance, to end a run there.
//
// Header-only: the test programs are built from their *_tests.cpp files, and the
// flight benchmark uses it too.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/simulator/key_list.h"
#include "app/simulator/simulation.h"
#include "game/game_state.h"
#include "platform/key_traps.h"

namespace lh::testing {

class Autopilot {
 public:
  static constexpr int kRows = 20;  // the ship's rows
  static constexpr int kColumns = 40;
  static constexpr int kFieldRows = 24;     // rows the field shows; below lies the unknown
  static constexpr int kMissileRows = 11;   // the missile never draws below this row
  static constexpr int kCruiseTop = 12;     // cruising below the missiles' reach
  static constexpr int kHomeRow = 13;       // the most lookahead with room to dodge upward
  static constexpr int kLookahead = 12;     // frames planned ahead while cruising
  static constexpr int kCrashHorizon = 23;  // a target on row 24 reaches row 1 in 23 frames

  explicit Autopilot(Simulation& sim) : sim_(sim) {}

  // Steer into a hazard so that the run ends in the frame of this distance.
  void crash_at(int distance) { crash_distance_ = distance; }

  // The keys that leave the title: a few blanks, the first that arrives once the title
  // waits starts the flight; the rest are swallowed by the flight's keyboard check.
  void leave_title() {
    const std::uint64_t now = sim_.backend().tick();
    for (std::uint64_t t = 1; t <= 4; ++t) press(now + t, KeyPress{57, 0, ' '}, "space");
  }

  // Called by the frame observer after the collision test of each flight frame: plans
  // the next frame's move and presses its keys for the next clock tick.
  void steer(const GameState& s) {
    read_field(s);
    const auto move = (crash_distance_ > s.distance) ? plan_crash(s) : std::nullopt;
    const auto [dr, dc] = move ? *move : plan_cruise(s);
    const std::uint64_t next = sim_.backend().tick() + 1;
    if (dc < 0) press(next, KeyPress{kScanLeft, 0, -1}, "left");
    if (dc > 0) press(next, KeyPress{kScanRight, 0, -1}, "right");
    if (dr < 0) press(next, KeyPress{kScanUp, 0, -1}, "up");
    if (dr > 0) press(next, KeyPress{kScanDown, 0, -1}, "down");
  }

  // Presses a key at a tick and keeps it with the autopilot's own.
  void press(std::uint64_t tick, KeyPress key, const char* name) {
    sim_.backend().schedule_key(tick, key);
    keys_.push_back({{tick, 0}, key});
    key_names_.emplace_back(tick, name);
  }

  // Every key pressed so far, for replaying the flight or printing a command line.
  const std::vector<TimedInput>& keys() const { return keys_; }
  // The same keys as the simulator's --keys list.
  std::string key_list() const { return format_key_list(key_names_); }

 private:
  using Mask = std::uint64_t;  // bit c - 1 for column c
  static constexpr Mask kAllColumns = (Mask{1} << kColumns) - 1;
  using Layer = std::array<Mask, kRows + 2>;  // rows 0 and 21 stay empty

  struct Move {
    int dr, dc;
  };

  static Mask spread(Mask m) { return (m | (m << 1) | (m >> 1)) & kAllColumns; }
  static Mask bit(int column) { return Mask{1} << (column - 1); }

  // Which cells of the field are safe to fly into now: blanks, trail marks and the ship.
  void read_field(const GameState& s) {
    const Screen& screen = sim_.platform().screen;
    const bool crash_planning = crash_distance_ > s.distance;
    const int first_row = crash_planning ? 1 : kCruiseTop + 1;
    for (int row = 1; row <= kFieldRows; ++row) {
      Mask safe = kAllColumns;
      Mask hard = 0;
      if (row >= first_row) {
        safe = 0;
        for (int column = 1; column <= kColumns; ++column) {
          const int code = screen.recognise_cell(row, column);
          if (code == ' ' || code == '*' || code == 'V') {
            safe |= bit(column);
          } else if (code != '#') {
            hard |= bit(column);  // stays where it is while the field carries it up
          }
        }
      }
      field_safe_[static_cast<std::size_t>(row)] = safe;
      field_hard_[static_cast<std::size_t>(row)] = hard;
    }
  }

  // The cells of ship rows 1..20 safe to be in k frames from now.
  Layer safe_layer(const GameState& s, int k, int top_row) const {
    Layer layer{};
    for (int row = top_row; row <= kRows; ++row) {
      const int seen = row + k;
      layer[static_cast<std::size_t>(row)] =
          seen <= kFieldRows ? field_safe_[static_cast<std::size_t>(seen)] : kAllColumns;
    }
    // The fragment rises with the field and drifts sideways at its period.
    if (s.fragment_col != 0) {
      int column = s.fragment_col;
      for (int d = s.distance + 1; d <= s.distance + k && column != 0; ++d) {
        if (d % s.fragment_period == 0) column += s.fragment_dx;
        if (column < 1 || column > kColumns) column = 0;
      }
      const int row = s.fragment_row - k;
      if (column != 0 && row >= 1 && row <= kRows) {
        layer[static_cast<std::size_t>(row)] &= ~spread(bit(column));
      }
    }
    // The missile's reach: from its row down to its last, as far sideways as it can
    // fly by then. Its re-aims follow the ship, so beyond a few frames, or while a new
    // missile may start (missiles fly from distance 100 on), all of rows 1 to 11 count
    // as within its reach.
    if (top_row <= kMissileRows) {
      for (int row = 1; row <= kMissileRows; ++row) {
        Mask reach = 0;
        if (s.missile_col != 0 && row >= s.missile_row) {
          for (int c = s.missile_col - k - 1; c <= s.missile_col + k + 1; ++c) {
            if (c >= 1 && c <= kColumns) reach |= bit(c);
          }
        }
        if ((s.missile_col == 0 || k > 8) && s.distance >= 90) reach = kAllColumns;
        layer[static_cast<std::size_t>(row)] &= ~reach;
      }
    }
    return layer;
  }

  // Cruising: of the moves that keep a way open through the coming rows, the one that
  // leaves the most room, then the one nearest the home row and the middle.
  Move plan_cruise(const GameState& s) {
    if (s.ship_row < kCruiseTop) return {1, 0};
    for (int horizon = kLookahead; horizon >= 1; --horizon) {
      std::vector<Layer> safe(static_cast<std::size_t>(horizon + 1));
      for (int k = 1; k <= horizon; ++k)
        safe[static_cast<std::size_t>(k)] = safe_layer(s, k, kCruiseTop);
      // viable[k]: from here at frame k, a way stays open up to the horizon.
      std::vector<Layer> viable(static_cast<std::size_t>(horizon + 1));
      viable[static_cast<std::size_t>(horizon)] = safe[static_cast<std::size_t>(horizon)];
      for (int k = horizon - 1; k >= 1; --k) {
        const Layer& after = viable[static_cast<std::size_t>(k + 1)];
        for (int row = 1; row <= kRows; ++row) {
          const auto r = static_cast<std::size_t>(row);
          viable[static_cast<std::size_t>(k)][r] =
              safe[static_cast<std::size_t>(k)][r] & spread(after[r - 1] | after[r] | after[r + 1]);
        }
      }
      std::optional<Move> best;
      long best_score = 0;
      for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
          const int row = s.ship_row + dr;
          const int column = s.ship_col + dc;
          if (row < kCruiseTop || row > kRows || column < 1 || column > kColumns) continue;
          if ((viable[1][static_cast<std::size_t>(row)] & bit(column)) == 0) continue;
          const long score = room(viable, row, column, horizon) * 1000 -
                             std::abs(row - kHomeRow) * 10 - std::abs(2 * column - 41) -
                             ((dr != 0 || dc != 0) ? 1 : 0);
          if (!best || score > best_score) {
            best = Move{dr, dc};
            best_score = score;
          }
        }
      }
      if (best) return *best;
    }
    return {0, 0};  // no way out: the run ends here
  }

  // How many open cells the ship could be in a few frames on, from (row, column).
  static long room(const std::vector<Layer>& viable, int row, int column, int horizon) {
    const int depth = std::min(horizon, 6);
    Layer reach{};
    reach[static_cast<std::size_t>(row)] = bit(column);
    for (int k = 2; k <= depth; ++k) {
      Layer next{};
      for (int r = 1; r <= kRows; ++r) {
        const auto i = static_cast<std::size_t>(r);
        next[i] =
            spread(reach[i - 1] | reach[i] | reach[i + 1]) & viable[static_cast<std::size_t>(k)][i];
      }
      reach = next;
    }
    long count = 0;
    for (Mask m : reach) count += std::popcount(m);
    return count;
  }

  // Crashing: a way through safe cells to a cell that holds a hazard in exactly the
  // frame of the crash distance.
  std::optional<Move> plan_crash(const GameState& s) {
    const int frames = crash_distance_ - s.distance;
    if (frames > kCrashHorizon) return std::nullopt;
    std::vector<Layer> reach(static_cast<std::size_t>(frames + 1));
    reach[0][static_cast<std::size_t>(s.ship_row)] = bit(s.ship_col);
    for (int k = 1; k <= frames; ++k) {
      const Layer& before = reach[static_cast<std::size_t>(k - 1)];
      Layer target{};
      if (k < frames) {
        target = safe_layer(s, k, 1);
      } else {
        for (int row = 1; row <= kRows && row + k <= kFieldRows; ++row) {
          target[static_cast<std::size_t>(row)] = field_hard_[static_cast<std::size_t>(row + k)];
        }
      }
      for (int row = 1; row <= kRows; ++row) {
        const auto r = static_cast<std::size_t>(row);
        reach[static_cast<std::size_t>(k)][r] =
            spread(before[r - 1] | before[r] | before[r + 1]) & target[r];
      }
    }
    // Walk back from a crash cell to the first move.
    int row = 0;
    int column = 0;
    const Layer& last = reach[static_cast<std::size_t>(frames)];
    for (int r = 1; r <= kRows && row == 0; ++r) {
      if (last[static_cast<std::size_t>(r)] != 0) {
        row = r;
        column = std::countr_zero(last[static_cast<std::size_t>(r)]) + 1;
      }
    }
    if (row == 0) return std::nullopt;
    for (int k = frames - 1; k >= 1; --k) {
      const Layer& layer = reach[static_cast<std::size_t>(k)];
      bool found = false;
      for (int r = row - 1; r <= row + 1 && !found; ++r) {
        if (r < 1 || r > kRows) continue;
        const Mask near = layer[static_cast<std::size_t>(r)] & spread(bit(column));
        if (near != 0) {
          row = r;
          column = std::countr_zero(near) + 1;
          found = true;
        }
      }
      if (!found) return std::nullopt;
    }
    return Move{row - s.ship_row, column - s.ship_col};
  }

  Simulation& sim_;                                // the flight being flown
  int crash_distance_ = -1;                        // the distance to end the run at
  std::array<Mask, kFieldRows + 1> field_safe_{};  // safe cells of rows 1..24 now
  std::array<Mask, kFieldRows + 1> field_hard_{};  // cells holding a fixed hazard
  std::vector<TimedInput> keys_;                    // every key pressed
  std::vector<NamedTimedKey> key_names_;           // the same, by name
};

}  // namespace lh::testing
