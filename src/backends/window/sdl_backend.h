// The back end of the game a player runs, on the same model of time as the simulator:
// the game clock stands still while the game works and moves on by exactly one tick
// at an idle point, once that tick has come in real time. A key press wakes the game
// out of its idle without moving the clock and is handed to the traps there; the note
// queue is worked off there, 32 playback ticks per game tick; the speaker renders
// what the note timeline says. So a live session is a demo that replays exactly.
//
// The game thread calls idle; the window's thread hands over keys, pauses and quit
// requests, which wait for the game's next idle point.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <variant>
#include <vector>

#include "platform/backend.h"
#include "backends/live/game_clock.h"
#include "backends/live/input_log.h"
#include "backends/live/note_timeline.h"
#include "backends/window/picture_exchange.h"
#include "backends/live/input_schedule.h"
#include "platform/key_traps.h"

namespace lh {

class SdlSound;

// An input of a demo being replayed, at its moment.
struct ScheduledInput {
  InputMoment at;
  std::variant<KeyPress, QuitCause> what;
};

class SdlBackend final : public Backend, public KeyArrivalPort {
 public:
  struct Options {
    GameClock::TimeSource now = GameClock::RealClock::now;  // the host's steady clock
    std::chrono::microseconds start_of_day{0};              // the time of day at start-up
    bool sound = true;                                      // open the audio device
    bool sixteen_colour_refused = false;  // a replayed demo's display could not show mode 7
  };

  // pictures: where each idle point's picture goes. picture_ready: tells the window's
  // thread that one is waiting (cheap, thread-safe).
  SdlBackend(PictureExchange& pictures, std::function<void()> picture_ready, Options options);
  ~SdlBackend() override;

  std::uint32_t time_of_day_tick() override { return clock_.time_of_day_tick(); }
  // Publishes the picture and the note timeline, then waits until a key arrival, a
  // quit request or the next tick: a key is handed to the traps with the clock where
  // it is; the tick moves the clock on by one, after the playback ticks of the tick it
  // leaves. While paused, the clock stands still and the wait goes on.
  void idle(const ServicePorts& ports) override;
  // The window shows every mode, unless a replayed demo's display could not.
  bool mode_available(DisplayMode mode) const override {
    return mode != DisplayMode::sixteen_colour || !sixteen_colour_refused_;
  }

  // Set before the game thread starts: what a quit request runs on the game thread.
  // The game passes its quit_game, so closing the window ends the program exactly as
  // Escape does: screen cleared, text mode, exit status 0.
  void set_quit_action(std::function<void()> action);
  // Set before the game thread starts: every input is also told to `log`.
  void record_to(InputLog& log);
  // Set before the game thread starts: the inputs come from a demo, in order, and the
  // window's keys are no longer the game's.
  void replay(std::vector<ScheduledInput> inputs);

  // Window thread: a key press or repeat (ignored while a demo replays).
  void key_arrival(const KeyPress& key) override;
  // Window thread: the game pauses at its next idle point, until resume.
  void pause();
  void resume();
  // Any thread, a signal handler too (a lock-free store only): the game quits at its
  // next idle point, within a tick.
  void request_quit(QuitCause cause = QuitCause::close);

  // Game thread, when the game has ended: nothing more sounds.
  void end_sound();
  // The speaker's volume, 0 .. 1 (set before the game thread starts).
  void set_gain(double gain);

  // Ticks the game clock has moved since start-up; the tick at start-up.
  std::uint64_t ticks() const { return clock_.ticks(); }
  std::uint32_t start_tick() const { return clock_.start_tick(); }
  bool paused() const { return clock_.paused(); }

 private:
  // The quit request's cause, +1; 0 for none. Lock-free, for the signal handler.
  using QuitWord = std::atomic<std::uint8_t>;

  void publish_sound(const PlaybackPort& playback);
  void move_clock(const ServicePorts& ports);
  // Under mutex_: hands over what is due; true when idle is to return.
  bool take_arrivals(std::unique_lock<std::mutex>& lock, const ServicePorts& ports);
  void deliver_scheduled(const ServicePorts& ports, InputMoment limit);
  void wake();
  // Without mutex_: sleeps until woken or `limit` has passed.
  void wait(GameClock::Duration limit);
  void enter_pause();
  void leave_pause(const PlaybackPort& playback);
  [[noreturn]] void quit_now(QuitCause cause);
  InputMoment moment() const { return {clock_.ticks(), arrival_}; }

  PictureExchange& pictures_;            // the hand-over to the window's thread
  std::function<void()> picture_ready_;  // wakes the window's thread
  std::function<void()> quit_action_;    // the game's quit_game
  InputLog* log_;                        // told of every input; a no-op log by default
  bool sixteen_colour_refused_;          // as the replayed demo's display did
  GameClock clock_;                      // game thread only
  std::uint32_t arrival_ = 0;            // separate arrivals within the current tick so far
  NoteTimeline timeline_;                // game thread to audio callback
  std::unique_ptr<SdlSound> sound_;      // the device; null when sound is off

  InputSchedule schedule_;  // a replayed demo's inputs not yet handed over
  bool replaying_ = false;  // set before the game thread starts

  QuitWord quit_{0};  // set by request_quit, taken at idle
  std::mutex mutex_;  // guards the fields below
  // Wakes the game thread's wait: written for every key, pause, resume and quit
  // request (a signal handler may write to it), read empty by the wait.
  int wake_fd_ = -1;
  std::vector<KeyPress> keys_;  // arrivals waiting for the next idle point
  bool pause_wanted_ = false;   // between pause and resume
};

}  // namespace lh
