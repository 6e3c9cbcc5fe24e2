#include "platform/music_player.h"

#include <array>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "platform/music_parser.h"

namespace lh {
struct MusicPlayer::State {
  State(TimePort& time_in, EventSink& events_in, MusicEventLink& link_in)
      : time(time_in), events(events_in), link(link_in) {}

  bool try_append(const NoteEntry& entry);
  int tick_locked();
  void start_playback();
  bool music_nearly_ended();

  TimePort& time;          // idled while play waits for the queue or the music
  EventSink& events;       // polled on entry to play; told of malformed strings
  MusicEventLink& link;    // the music event's trap: armed state, threshold, hit mark
  MusicSettings settings;  // game thread only: persists from one string to the next
  std::function<void(std::string_view)> play_observer;  // the simulator's trace

  // Guards everything below between the game thread and the playback side. Every
  // hold is a few instructions (one entry in or out, the playback ticks of one
  // idle), never a wait or a rendered sample.
  mutable std::mutex lock;
  std::array<NoteEntry, kQueueSize> queue{};  // note_queue, a ring
  std::size_t head = 0;                       // index of the oldest queued entry
  std::size_t count = 0;                      // entries queued
  int counted_waiting = 0;                    // counted entries among them
  std::uint16_t remaining_ticks = 0;          // of the entry now sounding
  std::uint16_t voice = 0;                    // divisor now sounding; 0 when the voice is silent
  bool running = false;                       // the playback clock runs
};

bool MusicPlayer::State::try_append(const NoteEntry& entry) {
  std::lock_guard guard(lock);
  if (count == kQueueSize) {
    return false;
  }
  queue[(head + count) % kQueueSize] = entry;
  ++count;
  if (entry.counted) {
    ++counted_waiting;
  }
  return true;
}

void MusicPlayer::State::start_playback() {
  std::lock_guard guard(lock);
  running = true;
}

bool MusicPlayer::State::music_nearly_ended() {
  std::lock_guard guard(lock);
  // A trailing gap may still be queued: the music has as good as ended.
  return (counted_waiting | remaining_ticks) < 2;
}

MusicPlayer::MusicPlayer(TimePort& time, EventSink& events, MusicEventLink& link)
    : state_(std::make_unique<State>(time, events, link)) {}

MusicPlayer::~MusicPlayer() = default;

void MusicPlayer::play(std::string_view music) {
  State& s = *state_;
  // The poll comes first: an event delivered here may end the program, and then this
  // play never ran and is not reported.
  s.events.poll_events();
  if (s.play_observer) {
    s.play_observer(music);
  }

  MusicStringReader reader(music);
  bool queued_any = false;
  for (;;) {
    const ParsedCommand command = reader.next(s.settings);
    if (command.result == CommandResult::end) {
      break;
    }
    if (command.result == CommandResult::malformed) {
      // The commands before this one keep their effect and their notes play.
      if (queued_any) {
        s.start_playback();
      }
      s.events.raise_failure(kIllegalFunctionCall);
      return;
    }
    for (std::size_t i = 0; i < command.entry_count; ++i) {
      // A full queue holds the game up, background mode too, until the playback
      // has taken an entry off; a tone that fitted keeps its place and only its
      // gap waits. No trapped event is delivered meanwhile.
      while (!s.try_append(command.entries[i])) {
        s.start_playback();
        s.time.idle();
      }
      queued_any = true;
    }
  }
  if (queued_any) {
    s.start_playback();
  }
  if (s.settings.foreground) {
    while (!s.music_nearly_ended()) {
      s.time.idle();
    }
  }
}

void MusicPlayer::stop() {
  State& s = *state_;
  std::lock_guard guard(s.lock);
  s.head = 0;
  s.count = 0;
  s.counted_waiting = 0;
  s.remaining_ticks = 0;
  s.voice = 0;
  s.running = false;
}

void MusicPlayer::set_play_observer(std::function<void(std::string_view)> observer) {
  // One observer only: a second one would silently cut the first (the simulator's
  // trace) off from the plays. Watchers of a simulation chain through it instead.
  if (state_->play_observer && observer) {
    throw std::logic_error("the music player already has a play observer");
  }
  state_->play_observer = std::move(observer);
}

// One tick of the playback clock, the lock held: the entry sounding counts down, and
// when it is done the next one starts. Returns the counted entries waiting, the new
// one included, when a counted entry starts to sound; otherwise 0.
int MusicPlayer::State::tick_locked() {
  if (!running) {
    return 0;
  }
  if (remaining_ticks > 0) {
    --remaining_ticks;
    if (remaining_ticks > 0) {
      return 0;
    }
  }
  if (count == 0) {
    voice = 0;
    running = false;
    return 0;
  }
  const NoteEntry entry = queue[head];
  head = (head + 1) % kQueueSize;
  --count;
  int counted_including_this = 0;
  if (entry.counted) {
    counted_including_this = counted_waiting;
    --counted_waiting;
  }
  voice = entry.divisor;
  remaining_ticks = entry.ticks;
  return counted_including_this;
}

void MusicPlayer::playback_tick() {
  playback_ticks(1);
}

void MusicPlayer::playback_ticks(std::uint32_t count) {
  State& s = *state_;
  // The trap is asked outside the lock, once a run: nothing arms it or moves its
  // threshold while the playback ticks of one idle run. A low-water hit when the
  // queue, the starting entry included, is down to the threshold; the game's handler
  // refills it in time. The hit is a mark, so two in one run are one.
  const int threshold = s.link.music_threshold();
  bool low_water = false;
  {
    std::lock_guard guard(s.lock);
    for (std::uint32_t i = 0; i < count && s.running; ++i) {
      const int counted_including_this = s.tick_locked();
      if (counted_including_this > 0 && counted_including_this == threshold) {
        low_water = true;
      }
    }
  }
  if (low_water && s.link.music_event_armed()) {
    s.link.mark_music_hit();
  }
}

std::uint16_t MusicPlayer::voice_divisor() const {
  std::lock_guard guard(state_->lock);
  return state_->voice;
}

void MusicPlayer::preview(std::span<std::uint16_t> voices) const {
  const State& s = *state_;
  std::lock_guard guard(s.lock);
  // The tick machine of playback_tick on copies, without hits: the queue itself is
  // only read.
  std::size_t head = s.head;
  std::size_t count = s.count;
  std::uint16_t remaining = s.remaining_ticks;
  std::uint16_t voice = s.voice;
  bool running = s.running;
  for (std::uint16_t& out : voices) {
    if (running && (remaining == 0 || --remaining == 0)) {
      if (count == 0) {
        voice = 0;
        running = false;
      } else {
        const NoteEntry& entry = s.queue[head];
        head = (head + 1) % kQueueSize;
        --count;
        voice = entry.divisor;
        remaining = entry.ticks;
      }
    }
    out = voice;
  }
}

bool MusicPlayer::playback_running() const {
  std::lock_guard guard(state_->lock);
  return state_->running;
}

std::size_t MusicPlayer::queued_entries() const {
  std::lock_guard guard(state_->lock);
  return state_->count;
}

int MusicPlayer::counted_waiting() const {
  std::lock_guard guard(state_->lock);
  return state_->counted_waiting;
}

}  // namespace lh
