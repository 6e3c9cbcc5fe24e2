// The schedule of the five stages. Each handler runs once per flight frame, after the
// field has scrolled and before the ship's collision test: it announces the stage and
// its checkpoint on the status line, saves the checkpoint, sounds the stage's alarm at
// a fixed rhythm and runs the hazards of its stage in a fixed order. Every decision is
// a test on distance; there is no other timer and no randomness here.
#include <string>
#include <string_view>

#include "game/game.h"

namespace lh {

namespace {

// The announcements. Each begins with one blank; the marquee shows a message of L
// characters for L + 40 frames, and the schedule below is timed on these lengths.
constexpr std::string_view kIncomingMissiles = " INCOMING MISSILES!";               // 19
constexpr std::string_view kApproachingMines = " APPROACHING MINE BARRIER!";        // 26
constexpr std::string_view kCheckpointSaved = " CHECKPOINT SAVED";                  // 17
constexpr std::string_view kApproachingFragments = " APPROACHING FRAGMENT FIELD!";  // 28
constexpr std::string_view kApproachingAsteroids = " APPROACHING ASTEROID BELT!";   // 27
constexpr std::string_view kApproachingCanyon = " APPROACHING CANYON!";             // 20
constexpr std::string_view kMoreMissiles = " MORE MISSILES DETECTED!";              // 24

static_assert(kIncomingMissiles.size() == 19 && kApproachingMines.size() == 26 &&
              kCheckpointSaved.size() == 17 && kApproachingFragments.size() == 28 &&
              kApproachingAsteroids.size() == 27 && kApproachingCanyon.size() == 20 &&
              kMoreMissiles.size() == 24);

// One alarm tone per stage. The canyon's carries no "MN": it plays with whatever
// articulation the music player holds at that moment.
constexpr std::string_view kAlarmStage1 = "MB MN O1 T255 C8";
constexpr std::string_view kAlarmStage2 = "MB MN O1 T255 D8";
constexpr std::string_view kAlarmStage3 = "MB MN O1 T255 E8";
constexpr std::string_view kAlarmStage4 = "MB MN O1 T255 F8";
constexpr std::string_view kAlarmStage5 = "MB O1 T255 F8";

// Stage 1 is quiet until the missiles start at this distance.
constexpr int16 kMissilesStartDistance = 100;

// Distances of the announcements and checkpoints. A stage's second message is due in
// the very frame in which the marquee of its approach message goes idle (approach +
// its length + 40), so the messages follow each other without a gap.
constexpr int16 kIncomingMissilesDistance = 60;
constexpr int16 kMineBarrierStart = 1000;
constexpr int16 kMineCheckpointDistance = 1066;  // 1000 + 26 + 40
constexpr int16 kFragmentFieldStart = 2000;
constexpr int16 kFragmentCheckpointDistance = 2068;  // 2000 + 28 + 40
constexpr int16 kAsteroidBeltStart = 3000;
constexpr int16 kAsteroidCheckpointDistance = 3067;  // 3000 + 27 + 40
constexpr int16 kCanyonStart = 4000;
constexpr int16 kCanyonCheckpointDistance = 4060;  // 4000 + 20 + 40
constexpr int16 kMoreMissilesDistance = 4117;      // 4060 + 17 + 40

// The frame in which the marquee of a message started at `start` has gone idle: a
// message of L characters runs for L + 40 frames.
constexpr int marquee_idle_at(int start, std::string_view message) {
  return start + static_cast<int>(message.size()) + 40;
}
static_assert(kMineCheckpointDistance == marquee_idle_at(kMineBarrierStart, kApproachingMines));
static_assert(kFragmentCheckpointDistance ==
              marquee_idle_at(kFragmentFieldStart, kApproachingFragments));
static_assert(kAsteroidCheckpointDistance ==
              marquee_idle_at(kAsteroidBeltStart, kApproachingAsteroids));
static_assert(kCanyonCheckpointDistance == marquee_idle_at(kCanyonStart, kApproachingCanyon));
static_assert(kMoreMissilesDistance ==
              marquee_idle_at(kCanyonCheckpointDistance, kCheckpointSaved));

// The alarms of a stage begin only after its last marquee has ended: each sounds at a
// multiple of its period above the distance given here.
constexpr int16 kAlarmAfterStage1 = 100;
constexpr int16 kAlarmPeriodStage1 = 60;
constexpr int16 kAlarmAfterStage2 = 1122;
constexpr int16 kAlarmPeriodStage2 = 45;
constexpr int16 kAlarmAfterStage3 = 2123;
constexpr int16 kAlarmPeriodStage3 = 30;
constexpr int16 kAlarmAfterStage4 = 3122;
constexpr int16 kAlarmPeriodStage4 = 30;
constexpr int16 kAlarmAfterStage5 = 4183;
constexpr int16 kAlarmPeriodStage5 = 15;

// The canyon walls: the wall width grows from 1 by 16 cells over the stage's 1000 frames,
// measured from the frame before the stage begins.
constexpr int16 kCanyonWidthOrigin = 3999;
constexpr single kCanyonWidthGrowth = 16;    // cells over the stage
constexpr single kCanyonStageLength = 1000;  // frames of the stage
constexpr int16 kEntryRow = 24;              // hazards and walls enter the field here
constexpr int16 kLastColumn = 40;            // the right wall always ends here
constexpr int16 kFullBlock = 219;            // the body of both walls
constexpr int16 kLeftHalfBlock = 221;        // the left wall's inner edge
constexpr int16 kRightHalfBlock = 222;       // the right wall's inner edge

constexpr int kWallColour = 6;  // entry of the colour table both walls are drawn in

// Every rhythm of the schedule is a distance that n divides without remainder.
bool multiple_of(int16 distance, int16 n) {
  return distance % n == 0;
}

}  // namespace

void Game::announce(std::string_view text) {
  s_.marquee_pos = 1;
  s_.message = std::string(text);
}

void Game::stage_incoming_missiles() {
  if (s_.distance == kIncomingMissilesDistance) announce(kIncomingMissiles);
  if (s_.distance < kMissilesStartDistance) return;
  if (s_.distance > kAlarmAfterStage1 && multiple_of(s_.distance, kAlarmPeriodStage1)) {
    p_.music.play(kAlarmStage1);
  }
  if (s_.missile_col == 0) {
    spawn_missile();
  } else {
    move_missile();
  }
}

void Game::stage_mine_barrier() {
  if (s_.distance == kMineBarrierStart) announce(kApproachingMines);
  if (s_.distance == kMineCheckpointDistance) {
    s_.checkpoint = kMineBarrierStart;
    announce(kCheckpointSaved);
  }
  if (s_.distance > kAlarmAfterStage2 && multiple_of(s_.distance, kAlarmPeriodStage2)) {
    p_.music.play(kAlarmStage2);
  }
  place_mine();
  if (s_.missile_col == 0) {
    spawn_missile();
  } else {
    move_missile();
  }
}

void Game::stage_fragment_field() {
  if (s_.distance == kFragmentFieldStart) announce(kApproachingFragments);
  if (s_.distance == kFragmentCheckpointDistance) {
    s_.checkpoint = kFragmentFieldStart;
    announce(kCheckpointSaved);
  }
  if (s_.distance > kAlarmAfterStage3 && multiple_of(s_.distance, kAlarmPeriodStage3)) {
    p_.music.play(kAlarmStage3);
  }
  // The mine comes first: the fragment draws without testing and may cover it.
  place_mine();
  if (s_.fragment_col == 0) {
    spawn_fragment();
  } else {
    move_fragment();
  }
}

void Game::stage_asteroid_belt() {
  if (s_.distance == kAsteroidBeltStart) announce(kApproachingAsteroids);
  if (s_.distance == kAsteroidCheckpointDistance) {
    s_.checkpoint = kAsteroidBeltStart;
    announce(kCheckpointSaved);
  }
  if (s_.distance > kAlarmAfterStage4 && multiple_of(s_.distance, kAlarmPeriodStage4)) {
    p_.music.play(kAlarmStage4);
  }
  place_mine();
  if (s_.fragment_col == 0) {
    spawn_fragment();
  } else {
    move_fragment();
  }
  if (s_.asteroid_col == 0) {
    spawn_asteroid_band();
  } else {
    emit_asteroid_row();
  }
}

void Game::stage_canyon() {
  if (s_.distance == kCanyonStart) announce(kApproachingCanyon);
  if (s_.distance == kCanyonCheckpointDistance) {
    s_.checkpoint = kCanyonStart;
    announce(kCheckpointSaved);
  }
  if (s_.distance == kMoreMissilesDistance) announce(kMoreMissiles);
  if (s_.distance > kAlarmAfterStage5 && multiple_of(s_.distance, kAlarmPeriodStage5)) {
    p_.music.play(kAlarmStage5);
  }
  // The walls come before the mine, whose free-cell test then keeps it off them.
  draw_canyon_walls();
  place_mine();
  // A missile left over from the mine barrier flies on at once; new missiles only
  // after the second warning.
  if (s_.missile_col != 0) {
    move_missile();
  } else if (s_.distance > kMoreMissilesDistance) {
    spawn_missile();
  }
  if (s_.fragment_col == 0) {
    spawn_fragment();
  } else {
    move_fragment();
  }
}

void Game::draw_canyon_walls() {
  // The width is worked out in single precision: frames into the stage, times 16, over 1000.
  const single frames = to_single(wrap16(s_.distance - kCanyonWidthOrigin));
  const single grown = to_single(frames * kCanyonWidthGrowth);
  const single quotient = to_single(grown / kCanyonStageLength);
  const auto w = static_cast<int16>(whole_part(quotient) + 1);

  // Each wall is built piece by piece in its own statement, so the text helpers run
  // (and poll for events) in the same order on every compiler.
  p_.screen.set_colour(s_.colour(kWallColour));
  p_.screen.locate(kEntryRow, 1);
  std::string left_wall = p_.screen.repeat_char(w, kFullBlock);
  left_wall += p_.screen.char_string(kLeftHalfBlock);
  p_.screen.print_text(left_wall, false);
  p_.screen.locate(kEntryRow, static_cast<int16>(kLastColumn - w));
  std::string right_wall = p_.screen.char_string(kRightHalfBlock);
  right_wall += p_.screen.repeat_char(w, kFullBlock);
  p_.screen.print_text(right_wall, false);
}

}  // namespace lh
