// The schedule of the five stages. Each handler runs once per flight frame, after the
// field has scrolled and before the ship's collision test: it announces the stage and
// its checkpoint on the status line, saves the checkpoint, sounds the stage's alarm at
// a fixed rhythm and runs the hazards of its stage in a fixed order. Every decision is
// a test on distance; there is no other timer and no randomness here.
#include <string>
#include <string_view>

#include "game/field.h"
#include "game/game.h"

namespace lh {

// A stage's plan: when it announces itself, when it saves its checkpoint, and the
// alarm tone it sounds at a fixed rhythm once its last marquee has ended (a tone at
// every multiple of the period above alarm_after).
struct StagePlan {
  int16 announce_at;          // distance of the stage's first announcement
  std::string_view approach;  // that announcement
  int16 checkpoint;           // the checkpoint the stage saves; 0: none
  int16 checkpoint_at;        // distance at which it is saved
  int16 alarm_after;
  int16 alarm_period;
  std::string_view alarm;
};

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

// The five plans. The canyon's tone carries no "MN": it plays with whatever
// articulation the music player holds at that moment.
constexpr StagePlan kIncomingMissilesPlan{.announce_at = 60,
                                          .approach = kIncomingMissiles,
                                          .checkpoint = 0,
                                          .checkpoint_at = 0,
                                          .alarm_after = 100,
                                          .alarm_period = 60,
                                          .alarm = "MB MN O1 T255 C8"};
constexpr StagePlan kMineBarrierPlan{.announce_at = 1000,
                                     .approach = kApproachingMines,
                                     .checkpoint = 1000,
                                     .checkpoint_at = 1066,
                                     .alarm_after = 1122,
                                     .alarm_period = 45,
                                     .alarm = "MB MN O1 T255 D8"};
constexpr StagePlan kFragmentFieldPlan{.announce_at = 2000,
                                       .approach = kApproachingFragments,
                                       .checkpoint = 2000,
                                       .checkpoint_at = 2068,
                                       .alarm_after = 2123,
                                       .alarm_period = 30,
                                       .alarm = "MB MN O1 T255 E8"};
constexpr StagePlan kAsteroidBeltPlan{.announce_at = 3000,
                                      .approach = kApproachingAsteroids,
                                      .checkpoint = 3000,
                                      .checkpoint_at = 3067,
                                      .alarm_after = 3122,
                                      .alarm_period = 30,
                                      .alarm = "MB MN O1 T255 F8"};
constexpr StagePlan kCanyonPlan{.announce_at = 4000,
                                .approach = kApproachingCanyon,
                                .checkpoint = 4000,
                                .checkpoint_at = 4060,
                                .alarm_after = 4183,
                                .alarm_period = 15,
                                .alarm = "MB O1 T255 F8"};

// Stage 1 is quiet until the missiles start at this distance.
constexpr int16 kMissilesStartDistance = 100;
// The canyon's second warning; new missiles only after it.
constexpr int16 kMoreMissilesDistance = 4117;

// The frame in which the marquee of a message started at `start` has gone idle: a
// message of L characters runs for L + 40 frames.
constexpr int marquee_idle_at(int start, std::string_view message) {
  return start + static_cast<int>(message.size()) + kFieldColumns;
}
// A stage's " CHECKPOINT SAVED" is due in the very frame in which the marquee of its
// approach goes idle, so the messages follow each other without a gap; the canyon's
// second warning follows its checkpoint message the same way.
constexpr bool checkpoint_follows_approach(const StagePlan& plan) {
  return plan.checkpoint == plan.announce_at &&
         plan.checkpoint_at == marquee_idle_at(plan.announce_at, plan.approach);
}
static_assert(checkpoint_follows_approach(kMineBarrierPlan) &&
              checkpoint_follows_approach(kFragmentFieldPlan) &&
              checkpoint_follows_approach(kAsteroidBeltPlan) &&
              checkpoint_follows_approach(kCanyonPlan));
static_assert(kMoreMissilesDistance ==
              marquee_idle_at(kCanyonPlan.checkpoint_at, kCheckpointSaved));
// The alarms begin only after the stage's last marquee has ended.
constexpr int first_alarm(const StagePlan& plan) {
  return (plan.alarm_after / plan.alarm_period + 1) * plan.alarm_period;
}
static_assert(first_alarm(kIncomingMissilesPlan) >
              marquee_idle_at(kIncomingMissilesPlan.announce_at, kIncomingMissiles));
static_assert(first_alarm(kMineBarrierPlan) >
                  marquee_idle_at(kMineBarrierPlan.checkpoint_at, kCheckpointSaved) &&
              first_alarm(kFragmentFieldPlan) >
                  marquee_idle_at(kFragmentFieldPlan.checkpoint_at, kCheckpointSaved) &&
              first_alarm(kAsteroidBeltPlan) >
                  marquee_idle_at(kAsteroidBeltPlan.checkpoint_at, kCheckpointSaved));
static_assert(first_alarm(kCanyonPlan) > marquee_idle_at(kMoreMissilesDistance, kMoreMissiles));

// The canyon walls: the wall width grows from 1 by 16 cells over the stage's 1000 frames,
// measured from the frame before the stage begins.
constexpr int16 kCanyonWidthOrigin = 3999;
constexpr single kCanyonWidthGrowth = 16;    // cells over the stage
constexpr single kCanyonStageLength = 1000;  // frames of the stage

}  // namespace

void Game::announce(std::string_view text) {
  s_.marquee_pos = 1;
  s_.message = std::string(text);
}

void Game::announce_stage(const StagePlan& plan) {
  if (s_.distance == plan.announce_at) announce(plan.approach);
  if (plan.checkpoint != 0 && s_.distance == plan.checkpoint_at) {
    s_.checkpoint = plan.checkpoint;
    announce(kCheckpointSaved);
  }
}

void Game::sound_alarm(const StagePlan& plan) {
  if (s_.distance > plan.alarm_after && multiple_of(s_.distance, plan.alarm_period)) {
    p_.music.play(plan.alarm);
  }
}

void Game::missile_operations() {
  if (s_.missile_col == 0) {
    spawn_missile();
  } else {
    move_missile();
  }
}

void Game::fragment_operations() {
  if (s_.fragment_col == 0) {
    spawn_fragment();
  } else {
    move_fragment();
  }
}

void Game::asteroid_operations() {
  if (s_.asteroid_col == 0) {
    spawn_asteroid_band();
  } else {
    emit_asteroid_row();
  }
}

void Game::stage_incoming_missiles() {
  announce_stage(kIncomingMissilesPlan);
  if (s_.distance < kMissilesStartDistance) return;
  sound_alarm(kIncomingMissilesPlan);
  missile_operations();
}

void Game::stage_mine_barrier() {
  announce_stage(kMineBarrierPlan);
  sound_alarm(kMineBarrierPlan);
  place_mine();
  missile_operations();
}

void Game::stage_fragment_field() {
  announce_stage(kFragmentFieldPlan);
  sound_alarm(kFragmentFieldPlan);
  // The mine comes first: the fragment draws without testing and may cover it.
  place_mine();
  fragment_operations();
}

void Game::stage_asteroid_belt() {
  announce_stage(kAsteroidBeltPlan);
  sound_alarm(kAsteroidBeltPlan);
  place_mine();
  fragment_operations();
  asteroid_operations();
}

void Game::stage_canyon() {
  announce_stage(kCanyonPlan);
  if (s_.distance == kMoreMissilesDistance) announce(kMoreMissiles);
  sound_alarm(kCanyonPlan);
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
  fragment_operations();
}

void Game::draw_canyon_walls() {
  // The width is worked out in single precision: frames into the stage, times 16, over 1000.
  const single frames = to_single(wrap16(s_.distance - kCanyonWidthOrigin));
  const single grown = to_single(frames * kCanyonWidthGrowth);
  const single quotient = to_single(grown / kCanyonStageLength);
  const int16 w = wrap16(whole_part(quotient) + 1);

  // Each wall is built piece by piece in its own statement, so the text helpers run
  // (and poll for events) in the same order on every compiler.
  // Both walls in one colour; the right one always ends in the last column.
  p_.screen.set_colour(s_.colour(kWallGlyph.colour));
  p_.screen.locate(kEntryRow, 1);
  std::string left_wall = p_.screen.repeat_char(w, kWallGlyph.code);
  left_wall += p_.screen.char_string(kLeftWallEdgeGlyph.code);
  p_.screen.print_text(left_wall, false);
  p_.screen.locate(kEntryRow, wrap16(kFieldColumns - w));
  std::string right_wall = p_.screen.char_string(kRightWallEdgeGlyph.code);
  right_wall += p_.screen.repeat_char(w, kWallGlyph.code);
  p_.screen.print_text(right_wall, false);
}

}  // namespace lh
