// The hazard generators: mines, the homing missile, fragments and asteroid bands.
// Every hazard is a character printed into a text cell of the field; the screen itself
// is the collision map, so nothing here keeps a list of what it drew: each test reads
// the cell back with cell_char. At most one missile, one fragment and one band exist at
// a time; a mine has no state once drawn.
#include <string_view>

#include "game/field.h"
#include "game/game.h"

namespace lh {

namespace {

// Mines: in the barrier stage a mine is tried with a chance rising from 0.001 at its
// first frame to 1 at its last; from the fragment field on, on every new row.
constexpr int16 kMineBarrierEnd = 2000;   // first distance with a mine tried every frame
constexpr int16 kMineChanceOrigin = 999;  // (distance - 999) / 1000 is the barrier's chance
constexpr single kMineChanceSpan = 1000;

// The missile.
constexpr int16 kMissileSpawnEvery = 30;     // a new missile starts only at multiples of this
constexpr int16 kMissileLastRow = 10;        // a missile on a row over this is dropped
constexpr int16 kMissilePeriodBase = 6;      // random_int(8) + 6: a step every 7 to 14 frames
constexpr double kMissileStrikeScore = 100;  // points for striking anything but the ship
constexpr std::string_view kMissileStrikeSound = "MB T255 O1 L1 D8";  // the strike's thud

// The fragment starts below the field, so its first move draws it on the entry row.
constexpr int16 kFragmentSpawnRow = kEntryRow + 1;

// Asteroid bands.
constexpr int16 kAsteroidSpawnEvery = 10;  // a new band starts only at multiples of this
constexpr int16 kAsteroidRowsBase = 5;     // random_int(15) + 5: 6 to 20 rows

// -1, 0 or +1 by the sign of x: the direction towards the ship.
int16 sign(int x) {
  return static_cast<int16>((x > 0) - (x < 0));
}

}  // namespace

void Game::place_mine() {
  const bool in_barrier = s_.distance < kMineBarrierEnd;
  const single chance = to_single(wrap16(s_.distance - kMineChanceOrigin) / kMineChanceSpan);
  // The draw is made on every call, also where no chance is needed: it keeps the
  // sequence of random numbers the same.
  const single u = p_.random.random_unit();
  if (in_barrier && u > chance) return;
  const int16 c = random_int(kFieldColumns);
  if (p_.screen.cell_char(kEntryRow, c) == kBlankGlyph.code) {
    p_.screen.locate(kEntryRow, c);
    p_.screen.set_colour(s_.colour(kMineGlyph.colour));
    p_.screen.print_text(kMineGlyph.text, false);
  }
}

void Game::spawn_missile() {
  if (!multiple_of(s_.distance, kMissileSpawnEvery)) return;
  s_.missile_col = wrap16(s_.ship_col + random_step());
  s_.missile_row = 1;
  // Aimed from the column before the clamp, so a missile started off the edge heads
  // back into the field.
  s_.missile_dx = sign(s_.ship_col - s_.missile_col);
  if (s_.missile_col < 1) {
    s_.missile_col = 1;
  } else if (s_.missile_col > kFieldColumns) {
    s_.missile_col = kFieldColumns;
  }
  s_.missile_period = wrap16(random_int(8) + kMissilePeriodBase);
}

void Game::move_missile() {
  if (s_.missile_row > kMissileLastRow) {
    // Its last "!" stays behind as field content and scrolls away.
    s_.missile_col = 0;
    return;
  }
  if (s_.missile_row > 1) {
    // The scroll has carried the previous "!" into this cell: it becomes a trail mark.
    p_.screen.locate(wrap16(s_.missile_row - 1), s_.missile_col);
    p_.screen.set_colour(s_.colour(kMissileTrailGlyph.colour));
    p_.screen.print_text(kMissileTrailGlyph.text, true);
  }
  s_.missile_col = wrap16(s_.missile_col + s_.missile_dx);
  if (s_.missile_col < 1 || s_.missile_col > kFieldColumns) {
    s_.missile_col = 0;
    return;
  }
  if (multiple_of(s_.distance, s_.missile_period)) {
    // A step down is the only moment the missile re-aims at the ship, so it weaves.
    s_.missile_row = wrap16(s_.missile_row + 1);
    s_.missile_dx = sign(s_.ship_col - s_.missile_col);
  }
  const int16 c = p_.screen.cell_char(s_.missile_row, s_.missile_col);
  if (c != kBlankGlyph.code && c != kShipTrailGlyph.code && c != kMissileTrailGlyph.code &&
      c != kShipGlyph.code) {
    // It strikes what lies there, which stays; the missile leaves no glyph.
    s_.score = to_single(static_cast<double>(s_.score) + kMissileStrikeScore);
    s_.missile_col = 0;
    p_.music.play(kMissileStrikeSound);
    return;
  }
  p_.screen.locate(s_.missile_row, s_.missile_col);
  p_.screen.set_colour(s_.colour(kMissileGlyph.colour));
  p_.screen.print_text(kMissileGlyph.text, true);
}

void Game::spawn_fragment() {
  s_.fragment_col = random_int(kFieldColumns);
  // Aimed once, at the ship's column of this moment; never re-aimed.
  s_.fragment_dx = sign(s_.ship_col - s_.fragment_col);
  s_.fragment_row = kFragmentSpawnRow;
  s_.fragment_period = random_int(4);
}

void Game::move_fragment() {
  // Rising by one row a frame, in step with the scroll, the fragment stays with the field.
  s_.fragment_row = wrap16(s_.fragment_row - 1);
  if (s_.fragment_row < 1) {
    s_.fragment_col = 0;
    return;
  }
  // Blanks the "#" the scroll has carried here (or, right after a spawn, whatever this
  // frame drew on the entry row), in the colour last set.
  p_.screen.locate(s_.fragment_row, s_.fragment_col);
  p_.screen.print_text(kBlankGlyph.text, false);
  if (multiple_of(s_.distance, s_.fragment_period)) {
    s_.fragment_col = wrap16(s_.fragment_col + s_.fragment_dx);
    if (s_.fragment_col < 1 || s_.fragment_col > kFieldColumns) {
      s_.fragment_col = 0;
      return;
    }
  }
  // Not tested: the "#" covers whatever lies there, and the next frame blanks it, so a
  // drifting fragment cuts a path of blanks through the field.
  p_.screen.locate(s_.fragment_row, s_.fragment_col);
  p_.screen.set_colour(s_.colour(kFragmentGlyph.colour));
  p_.screen.print_text(kFragmentGlyph.text, false);
}

void Game::spawn_asteroid_band() {
  if (!multiple_of(s_.distance, kAsteroidSpawnEvery)) return;
  s_.asteroid_col = random_int(kFieldColumns);
  s_.asteroid_width = random_int(3);
  s_.asteroid_rows_left = wrap16(random_int(15) + kAsteroidRowsBase);
}

void Game::emit_asteroid_row() {
  // The band wanders: first its left edge, then its width.
  s_.asteroid_col = wrap16(s_.asteroid_col + random_step());
  s_.asteroid_width = wrap16(s_.asteroid_width + random_step());
  if (s_.asteroid_col < 1) {
    s_.asteroid_col = 1;
  } else if (s_.asteroid_col > kFieldColumns) {
    s_.asteroid_col = kFieldColumns;
  }
  if (s_.asteroid_width < 1) {
    s_.asteroid_col = 0;
    return;
  }
  if (s_.asteroid_col + s_.asteroid_width > kFieldColumns) {
    // Narrowed against the right edge; the next row wanders from this width.
    s_.asteroid_width = wrap16(kFieldColumns + 1 - s_.asteroid_col);
  }
  // Not tested: the row covers a mine or fragment drawn on the entry row this frame.
  p_.screen.locate(kEntryRow, s_.asteroid_col);
  p_.screen.set_colour(s_.colour(kAsteroidGlyph.colour));
  p_.screen.print_text(p_.screen.repeat_char(s_.asteroid_width, kAsteroidGlyph.code), false);
  s_.asteroid_rows_left = wrap16(s_.asteroid_rows_left - 1);
  if (s_.asteroid_rows_left == 0) s_.asteroid_col = 0;
}

}  // namespace lh
