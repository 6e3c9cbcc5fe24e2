#include "backends/window/stop_signals.h"

#include <atomic>
#include <csignal>

namespace lh {

namespace {

// Some stop signal has come since start-up (read when a back end is named).
std::atomic<bool> stop_signalled{false};
// The back end that a stop signal asks to quit, while the game runs.
std::atomic<SdlBackend*> stop_target{nullptr};

static_assert(std::atomic<bool>::is_always_lock_free &&
                  std::atomic<SdlBackend*>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

// Only atomic stores: request_quit sets the back end's flag, nothing more.
void on_stop_signal(int /*signal*/) {
  stop_signalled.store(true);
  if (SdlBackend* backend = stop_target.load()) backend->request_quit(QuitCause::signal);
}

}  // namespace

void catch_stop_signals() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction inherited {};
    if (sigaction(signal, nullptr, &inherited) != 0 || inherited.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = &on_stop_signal;
    action.sa_flags = static_cast<int>(SA_RESETHAND | SA_RESTART);
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

void send_stop_signals_to(SdlBackend* backend) {
  // Named first, then the earlier signals looked at: a signal in between is seen by
  // one of the two, at worst by both, and a second request_quit changes nothing.
  stop_target.store(backend);
  if (backend != nullptr && stop_signalled.load()) backend->request_quit(QuitCause::signal);
}

}  // namespace lh
