// The game: its procedures, working on the one GameState record and the platform
// services. The steps of the cycle and every handler take no arguments; only a few
// helpers do (a count, a star, a deadline, a text, a stage's plan, a tune, the step to
// start from). Each of the game's jobs lives in its own source file:
//   game/start_up.cpp, game/flight_frame.cpp, game/status_line.cpp, game/star_field.cpp,
//   game/clock_waits.cpp (the waits the flight, the stars and the explosion share),
//   stages/stage_schedule.cpp, stages/hazards.cpp,
//   presentation/title.cpp, presentation/tunes.cpp, presentation/palette_cycle.cpp,
//   presentation/end_screens.cpp, and the cycle of steps in game/game_cycle.cpp.
#pragma once

#include <string_view>

#include "game/game_state.h"
#include "platform/platform.h"

namespace lh {

struct StagePlan;  // when a stage announces itself, saves its checkpoint, sounds its alarm

// The steps of the fixed cycle. Each step function returns the step that follows;
// none returns to the one before it, so the cycle is a loop and the stack never grows.
enum class Step { RunStart, Title, Flight, BlowUp, Box, Quit };

// Moments the simulator's trace records.
enum class GameEvent { StartUp, RunStart, Title, Flight, BlowUp, Escape, Box, Quit };

// Watches the game from outside: the simulator's trace, each run's end for the best runs.
class GameObserver {
 public:
  virtual ~GameObserver() = default;
  virtual void on_event(GameEvent /*event*/) {}
  // Once per flight pass, right after its collision test.
  virtual void on_frame(const GameState& /*state*/, bool /*hit*/) {}
};

class Game {
 public:
  explicit Game(Platform& platform, GameObserver* observer = nullptr);
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // The whole program: start_up, then the cycle, until end_program throws ProgramEnd.
  [[noreturn]] void run();
  // The cycle from a given step on (the simulator sets the checkpoint after start_up).
  [[noreturn]] void run_from(Step step);

  GameState& state() { return s_; }
  const GameState& state() const { return s_; }

  // Game state and start-up.
  void start_up();  // continues with Step::RunStart
  Step run_start();
  [[noreturn]] void quit_game();
  void display_fallback();
  void on_key_up();
  void on_key_left();
  void on_key_right();
  void on_key_down();
  int16 random_int(int16 n);
  int16 random_step();

  // Flight frame loop: the title's hand-over, then passes until the run ends.
  Step fly();
  // One whole pass; returns Step::Flight to go on, Step::BlowUp or Step::Box to leave.
  Step flight_frame();
  void poll_arrow_codes();

  // Status line and message marquee.
  void status_line();
  void advance_marquee();

  // Star field.
  void init_stars();
  void move_star(int k);
  void erase_stars();
  void move_stars_until(single deadline);
  void redraw_stars();

  // Stage schedule.
  void stage_incoming_missiles();
  void stage_mine_barrier();
  void stage_fragment_field();
  void stage_asteroid_belt();
  void stage_canyon();
  void draw_canyon_walls();

  // Hazard generators.
  void place_mine();
  void spawn_missile();
  void move_missile();
  void spawn_fragment();
  void move_fragment();
  void spawn_asteroid_band();
  void emit_asteroid_row();

  // Title screen.
  Step show_title();
  void flush_keys();

  // Music tunes and background refill.
  void refill_music();

  // Palette cycling.
  void cycle_palette();

  // End of run screens.
  Step blow_up();
  // Stage 6: false while the flight goes on; true once the run has ended as an
  // escape (the flight then leaves for play_again_box).
  bool escape_check();
  Step play_again_box();

 private:
  // The two tunes that loop while the ship is not flying.
  enum class Tune { Title, End };

  // Helpers shared by several of the game's jobs.
  // Waits while clock_seconds is below the deadline; also ends at the midnight wrap.
  void wait_until(single deadline);
  // One read of the clock inside a wait: true once the deadline is reached or the
  // clock has wrapped at midnight. last_read carries the previous read of this wait
  // (0 before the first).
  bool wait_is_over(single deadline, single& last_read);
  // The rest of a flight pass: from the trail mark to the second wait.
  Step finish_pass();
  // Sets marquee_pos to 1, then message to the text (the stage announcements).
  void announce(std::string_view text);
  // A stage's approach message and its checkpoint, each in its frame.
  void announce_stage(const StagePlan& plan);
  // The stage's alarm tone, at every multiple of its period after its last marquee.
  void sound_alarm(const StagePlan& plan);
  // Each hazard: spawned while idle, moved while under way.
  void missile_operations();
  void fragment_operations();
  void asteroid_operations();
  // Copies a tune's ten phrases into tune(1..10); only while the music event is off.
  void load_tune(Tune which);
  // Starts the tune in tune(1..10) from entry 1 and switches its refill on.
  void start_tune();
  void rewind_palette();
  // Tells the observer (if any) that the cycle has reached a moment.
  void notify(GameEvent event) {
    if (observer_ != nullptr) observer_->on_event(event);
  }

  GameState s_;             // every variable of the game
  Platform& p_;             // the four services
  GameObserver* observer_;  // the simulator's trace, or none
  friend struct GameInternals;
};

}  // namespace lh
