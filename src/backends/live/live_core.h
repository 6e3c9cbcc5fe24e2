// What every back end that plays in real time does at the game's idle points, written
// once: the window and the browser page are hosts of this core and keep only their
// own calls to SDL or the page. The host reports keys, pauses and quit requests as
// they happen; the core applies the pause rule to them in that order, hands each key
// press or repeat to the traps as an arrival of its own, paces the clock's moves in
// real time, runs the quit action and tells the recorder every input at its moment.
// The model of time it keeps is the one in docs/architecture.md.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "backends/live/game_clock.h"
#include "backends/live/input_schedule.h"
#include "backends/live/pause_rule.h"
#include "platform/backend.h"
#include "platform/input_moment.h"

namespace lh {

// What only the host can do, called by the core on the game thread at its idle points.
class LiveHost {
 public:
  // Shows the screen as it stands (each idle point).
  virtual void show(const PicturePort& picture) = 0;
  // Sleeps until the host reports something or `limit` has passed (GameClock::kForever:
  // until it reports something).
  virtual void wait(GameClock::Duration limit) = 0;
  // Reports what the host has gathered meanwhile, for a host that is asked at the idle
  // point (the page); one that reports from a thread of its own has nothing to do here.
  virtual void gather() {}
  // How long until the clock may move on: when its next tick has come in real time,
  // unless the host paces it otherwise (a test's steps).
  virtual GameClock::Duration until_next_tick(GameClock& clock) { return clock.until_next_tick(); }

  // The sound. What sounds from the current tick on: at each idle point while the clock
  // runs, and as it resumes after a pause.
  virtual void sound_from_now(const PlaybackPort& playback) = 0;
  // The game paused: nothing sounds until sound_from_now.
  virtual void sound_paused() = 0;
  // The clock is about to leave its tick: the 32 playback ticks of that tick.
  virtual void play_tick(PlaybackPort& playback) = 0;

 protected:
  ~LiveHost() = default;
};

class LiveCore {
 public:
  LiveCore(LiveHost& host, GameClock::TimeSource now, std::chrono::microseconds start_of_day);

  // The host's side, in the order things happen (the host's own thread, or the game
  // thread inside gather). Each returns the pause state when it changed it, for the
  // host to show; the host then ends its wait.
  // A key going down, or its automatic repeat; none for a shift or lock key alone or a
  // key the PC keyboard lacks.
  std::optional<bool> key(const std::optional<KeyPress>& press, bool repeat);
  // The Pause key, or the game out of sight (focus lost, tab hidden).
  std::optional<bool> pause();
  // Any thread, a signal handler too (a lock-free store only): the game quits at an
  // idle point once the keys reported before it have arrived, as an arrival of its own.
  void request_quit(QuitCause cause);

  // Set before the game starts. What a quit request runs on the game thread: the
  // game's quit_game, so that it ends the program exactly as Escape does.
  void set_quit_action(std::function<void()> action) { quit_action_ = std::move(action); }
  // Every input is also told to `log`.
  void record_to(InputLog& log) { log_ = &log; }
  // The inputs come from a demo instead; the host's keys are no longer the game's, and
  // Escape among them asks to quit.
  void replay(InputSchedule inputs);

  // Game thread: the idle point. Shows the picture, then takes what the host reported
  // until a key can be handed to the traps (the clock stays) or the next tick has come
  // (the clock moves on by one, after the playback ticks of the tick it leaves). While
  // paused, the clock stands still and the wait goes on.
  void idle(const ServicePorts& ports);

  const GameClock& clock() const { return clock_; }

 private:
  // What the host reported, after the pause rule, waiting for the game thread.
  struct Step {
    enum class Kind : std::uint8_t { key, pause, resume } kind;
    KeyPress key;
  };
  // The quit request's cause, +1; 0 for none. Lock-free, for a signal handler.
  using QuitWord = std::atomic<std::uint8_t>;

  std::optional<bool> apply(PauseEvent event, const std::optional<KeyPress>& press);
  // Takes the host's steps in order; true when a key arrived.
  bool take_steps(const ServicePorts& ports);
  bool take_scheduled(const ServicePorts& ports);
  void move_clock(const ServicePorts& ports);
  void deliver_scheduled(InputMoment limit, KeyArrivalPort& keys);
  [[noreturn]] void quit_now(QuitCause cause);
  void record(const TimedInput::What& what);

  LiveHost& host_;
  GameClock clock_;                    // game thread only
  std::uint32_t arrival_ = 0;          // separate arrivals within the current tick so far
  std::function<void()> quit_action_;  // the game's quit_game
  InputLog* log_ = nullptr;            // told of every input, if anyone records
  std::optional<InputSchedule> replayed_;  // a demo's inputs not yet handed over

  QuitWord quit_{0};
  std::mutex mutex_;           // guards the three below
  bool host_paused_ = false;   // the pause rule's state, as the host's reports left it
  std::deque<Step> steps_;     // for the game thread's next idle point, in order
  std::size_t keys_waiting_ = 0;  // the keys among them
};

}  // namespace lh
