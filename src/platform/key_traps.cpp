#include "platform/key_traps.h"

#include <array>
#include <atomic>
#include <bit>
#include <mutex>
#include <utility>

namespace lh {

namespace {

enum class TrapState : std::uint8_t { Off, On, Held };

// Trap sources are numbered 0 (the music event) and 1..25 (the key traps), so that
// collecting hits in ascending bit order takes the music first and then the keys in
// ascending trap number.
constexpr int kMusicTrap = 0;
constexpr int kTrapCount = KeyTraps::kLastKeyTrap + 1;
constexpr int kUserTrapCount = KeyTraps::kLastKeyTrap - KeyTraps::kFirstUserTrap + 1;
constexpr std::uint32_t kHitMask = (1u << kTrapCount) - 1;
// Set in the work word while event_queue holds an entry: one load tells poll_events
// whether there is anything to do at all.
constexpr std::uint32_t kQueueNotEmpty = 1u << 31;
static_assert(kTrapCount < 31, "hit marks and the queue flag share one word");

constexpr int kMinMusicThreshold = 1;
constexpr int kMaxMusicThreshold = 32;
constexpr int kFirstFunctionKeyTrap = 1;  // F1..F10 are traps 1..10
constexpr std::uint8_t kBothShifts = kShiftLeft | kShiftRight;
// A user key definition packs shift byte and scan code; this bit marks it defined.
constexpr std::uint32_t kDefined = 1u << 16;

constexpr std::uint32_t bit_of(int trap) {
  return 1u << trap;
}

// Either Shift key counts as Shift: a byte with one Shift bit gets both.
constexpr std::uint8_t merge_shifts(std::uint8_t shift) {
  return (shift & kBothShifts) != 0 ? static_cast<std::uint8_t>(shift | kBothShifts) : shift;
}

constexpr std::uint32_t pack_definition(std::uint8_t shift, std::uint8_t scan) {
  return kDefined | (static_cast<std::uint32_t>(shift) << 8) | scan;
}

// The built-in trap of a key of the numeric keypad or function row; 0 if none.
constexpr int built_in_trap(std::uint8_t scan) {
  if (scan >= kScanF1 && scan <= kScanF10) return kFirstFunctionKeyTrap + (scan - kScanF1);
  switch (scan) {
    case kScanUp:
      return kTrapUp;
    case kScanLeft:
      return kTrapLeft;
    case kScanRight:
      return kTrapRight;
    case kScanDown:
      return kTrapDown;
    default:
      return 0;
  }
}

bool is_key_trap(int16 trap) {
  return trap >= KeyTraps::kFirstKeyTrap && trap <= KeyTraps::kLastKeyTrap;
}

// One key that no trap claimed, as poll_key will hand it out.
struct BufferedKey {
  std::uint8_t scan = 0;
  int character = -1;
};

}  // namespace

struct KeyTraps::State {
  explicit State(std::atomic<std::uint32_t>& work_in) : work(work_in) {}

  // Shared with the input thread and the playback side.
  std::atomic<std::uint32_t>& work;     // KeyTraps::work_: hit marks and kQueueNotEmpty
  std::atomic<std::uint32_t> armed{0};  // traps on or held: keys consumed, music detected
  std::atomic<int> music_threshold{2};  // low-water count for the playback side; the game's 2
  std::array<std::atomic<std::uint32_t>, kUserTrapCount> definitions{};  // traps 15..25
  std::mutex keyboard_lock;  // guards the keyboard buffer, held briefly
  std::array<BufferedKey, kKeyboardBufferSize> keyboard{};  // type-ahead ring
  std::size_t keyboard_head = 0;                            // oldest key
  std::size_t keyboard_count = 0;                           // keys waiting

  // Game thread only.
  std::array<TrapState, kTrapCount> trap_state{};           // off, on or held per trap
  std::array<bool, kTrapCount> pending{};                   // one undelivered event per trap
  std::array<bool, kTrapCount> queued{};                    // the trap has an entry in event_queue
  std::array<Handler, kTrapCount> handler{};                // the game routine of each trap
  std::array<std::uint8_t, kEventQueueSize> event_queue{};  // traps to deliver, in order
  std::size_t queue_head = 0;                               // first entry of event_queue
  std::size_t queue_count = 0;                              // entries in event_queue
  Handler failure_handler;  // display_fallback, once the game registers it
  int last_failure = 0;
  bool in_failure = false;  // the failure handler is running: nothing is delivered
  bool ended = false;       // end_program began: nothing is delivered any more
  Handler end_hook;         // silences the music before the program ends

  void set_queue_flag() {
    if (queue_count == 0) {
      work.fetch_and(~kQueueNotEmpty, std::memory_order_relaxed);
    } else {
      work.fetch_or(kQueueNotEmpty, std::memory_order_relaxed);
    }
  }

  void append(int trap) {
    event_queue[(queue_head + queue_count) % kEventQueueSize] = static_cast<std::uint8_t>(trap);
    ++queue_count;
    queued[static_cast<std::size_t>(trap)] = true;
    set_queue_flag();
  }

  int take_first() {
    const int trap = event_queue[queue_head];
    queue_head = (queue_head + 1) % kEventQueueSize;
    --queue_count;
    queued[static_cast<std::size_t>(trap)] = false;
    set_queue_flag();
    return trap;
  }

  void remove(int trap) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < queue_count; ++i) {
      const std::uint8_t entry = event_queue[(queue_head + i) % kEventQueueSize];
      if (entry != trap) event_queue[(queue_head + kept++) % kEventQueueSize] = entry;
    }
    queue_count = kept;
    queued[static_cast<std::size_t>(trap)] = false;
    set_queue_flag();
  }

  // A trap has an entry in event_queue exactly while it is on, has an event pending
  // and has a handler to run. Called after every change of those three.
  void settle(int trap) {
    const auto t = static_cast<std::size_t>(trap);
    const bool deliverable =
        !ended && trap_state[t] == TrapState::On && pending[t] && static_cast<bool>(handler[t]);
    if (deliverable && !queued[t]) append(trap);
    if (!deliverable && queued[t]) remove(trap);
  }

  void set_trap_state(int trap, TrapState state) {
    const auto t = static_cast<std::size_t>(trap);
    trap_state[t] = state;
    if (state == TrapState::Off) {
      // Switched off: the pending event and a hit not yet collected are both dropped.
      pending[t] = false;
      armed.fetch_and(~bit_of(trap), std::memory_order_release);
      work.fetch_and(~bit_of(trap), std::memory_order_relaxed);
    } else {
      armed.fetch_or(bit_of(trap), std::memory_order_release);
    }
    settle(trap);
  }

  // Collect the hits: turn hit marks into pending events, merging repeats.
  void collect_hits() {
    std::uint32_t hits = work.fetch_and(kQueueNotEmpty, std::memory_order_acquire) & kHitMask;
    while (hits != 0) {
      const int trap = std::countr_zero(hits);
      hits &= hits - 1;
      const auto t = static_cast<std::size_t>(trap);
      if (trap_state[t] == TrapState::Off || pending[t]) continue;
      pending[t] = true;
      settle(trap);
    }
  }

  // Deliver one event: the first queued one, with its trap held meanwhile.
  void deliver_first() {
    const int trap = take_first();
    const auto t = static_cast<std::size_t>(trap);
    pending[t] = false;
    set_trap_state(trap, TrapState::Held);
    // After the handler, by return or by an exception passing through: a trap still
    // held by this delivery is switched back on, and an event recorded meanwhile is
    // queued for a later poll.
    struct Release {
      State& state;
      int trap;
      ~Release() {
        if (state.trap_state[static_cast<std::size_t>(trap)] == TrapState::Held) {
          state.set_trap_state(trap, TrapState::On);
        }
      }
    } release{*this, trap};
    // A copy: the handler may replace itself while it runs.
    const Handler run = handler[t];
    // Every handler's first step polls, as every step does: the next queued event is
    // delivered inside this one before its body runs, and so on down the queue, so
    // all events of one poll are handled, nested and the last-queued innermost,
    // before the interrupted sequence goes on. This trap is held, so its own new
    // event waits.
    poll();
    run();
  }

  // poll_events on the game thread: collect the hits, then deliver at most one event.
  void poll() {
    if (ended) return;
    collect_hits();
    if (in_failure || queue_count == 0) return;
    deliver_first();
  }
};

KeyTraps::KeyTraps() : state_(std::make_unique<State>(work_)) {}

KeyTraps::~KeyTraps() = default;

void KeyTraps::deliver_pending() {
  state_->poll();
}

void KeyTraps::define_trap_key(int16 trap, std::string_view shift_and_scan) {
  poll_events();
  if (trap < kFirstUserTrap || trap > kLastKeyTrap || shift_and_scan.size() != 2) {
    raise_failure(kIllegalFunctionCall);
    return;
  }
  const auto shift = merge_shifts(static_cast<std::uint8_t>(shift_and_scan[0]));
  const auto scan = static_cast<std::uint8_t>(shift_and_scan[1]);
  state_->definitions[static_cast<std::size_t>(trap - kFirstUserTrap)].store(
      pack_definition(shift, scan), std::memory_order_release);
}

void KeyTraps::enable_trap(int16 trap) {
  poll_events();
  if (!is_key_trap(trap)) {
    raise_failure(kIllegalFunctionCall);
    return;
  }
  state_->set_trap_state(trap, TrapState::On);
}

void KeyTraps::disable_trap(int16 trap) {
  poll_events();
  if (!is_key_trap(trap)) {
    raise_failure(kIllegalFunctionCall);
    return;
  }
  state_->set_trap_state(trap, TrapState::Off);
}

void KeyTraps::hold_trap(int16 trap) {
  poll_events();
  if (!is_key_trap(trap)) {
    raise_failure(kIllegalFunctionCall);
    return;
  }
  state_->set_trap_state(trap, TrapState::Held);
}

void KeyTraps::set_trap_handler(int16 trap, Handler handler) {
  poll_events();
  if (!is_key_trap(trap)) {
    raise_failure(kIllegalFunctionCall);
    return;
  }
  state_->handler[static_cast<std::size_t>(trap)] = std::move(handler);
  state_->settle(trap);
}

void KeyTraps::set_music_handler(int16 threshold, Handler handler) {
  poll_events();
  if (threshold < kMinMusicThreshold || threshold > kMaxMusicThreshold) {
    raise_failure(kIllegalFunctionCall);
    return;
  }
  state_->music_threshold.store(threshold, std::memory_order_relaxed);
  state_->handler[kMusicTrap] = std::move(handler);
  state_->settle(kMusicTrap);
}

void KeyTraps::music_event_on() {
  poll_events();
  state_->set_trap_state(kMusicTrap, TrapState::On);
}

void KeyTraps::music_event_off() {
  poll_events();
  state_->set_trap_state(kMusicTrap, TrapState::Off);
}

void KeyTraps::set_failure_handler(Handler handler) {
  poll_events();
  state_->failure_handler = std::move(handler);
}

void KeyTraps::raise_failure(int error_code) {
  State& s = *state_;
  s.last_failure = error_code;
  // A failure inside the failure handler is only recorded: running the handler again
  // from within itself could never end.
  if (!s.failure_handler || s.in_failure) return;
  struct FailureScope {
    bool& flag;
    ~FailureScope() { flag = false; }
  } scope{s.in_failure};
  s.in_failure = true;
  const Handler run = s.failure_handler;
  run();
}

std::string KeyTraps::poll_key() {
  poll_events();
  State& s = *state_;
  BufferedKey key;
  {
    const std::lock_guard lock(s.keyboard_lock);
    if (s.keyboard_count == 0) return {};
    key = s.keyboard[s.keyboard_head];
    s.keyboard_head = (s.keyboard_head + 1) % kKeyboardBufferSize;
    --s.keyboard_count;
  }
  if (key.character >= 0) return std::string(1, static_cast<char>(key.character));
  return std::string{'\0', static_cast<char>(key.scan)};
}

void KeyTraps::end_program(int status) {
  State& s = *state_;
  s.ended = true;
  if (s.end_hook) s.end_hook();
  s.queue_head = 0;
  s.queue_count = 0;
  s.queued.fill(false);
  s.set_queue_flag();
  throw ProgramEnd{status};
}

bool KeyTraps::in_failure() const {
  return state_->in_failure;
}

int KeyTraps::last_failure() const {
  return state_->last_failure;
}

void KeyTraps::set_end_hook(Handler hook) {
  state_->end_hook = std::move(hook);
}

void KeyTraps::key_arrival(const KeyPress& key) {
  State& s = *state_;
  const auto shift = merge_shifts(static_cast<std::uint8_t>(key.shift & ~kScrollLock));

  // Which traps the key belongs to. The separate cursor block (extended prefix) never
  // belongs to the built-in traps; the keypad keys do, whatever the shift state.
  std::uint32_t belongs = 0;
  if ((shift & kExtended) == 0) {
    const int trap = built_in_trap(key.scan);
    if (trap != 0) belongs |= bit_of(trap);
  }
  const std::uint32_t identity = pack_definition(shift, key.scan);
  for (int i = 0; i < kUserTrapCount; ++i) {
    if (s.definitions[static_cast<std::size_t>(i)].load(std::memory_order_acquire) == identity) {
      belongs |= bit_of(kFirstUserTrap + i);
    }
  }

  // A key claimed by a trap that is on or held is consumed: only a hit mark remains.
  const std::uint32_t claimed = belongs & s.armed.load(std::memory_order_acquire);
  if (claimed != 0) {
    s.work.fetch_or(claimed, std::memory_order_release);
    return;
  }

  const std::lock_guard lock(s.keyboard_lock);
  if (s.keyboard_count == kKeyboardBufferSize) return;  // the type-ahead buffer is full
  s.keyboard[(s.keyboard_head + s.keyboard_count) % kKeyboardBufferSize] =
      BufferedKey{key.scan, key.character};
  ++s.keyboard_count;
}

bool KeyTraps::music_event_armed() const {
  return (state_->armed.load(std::memory_order_acquire) & bit_of(kMusicTrap)) != 0;
}

int KeyTraps::music_threshold() const {
  return state_->music_threshold.load(std::memory_order_relaxed);
}

void KeyTraps::mark_music_hit() {
  work_.fetch_or(bit_of(kMusicTrap), std::memory_order_release);
}

}  // namespace lh
