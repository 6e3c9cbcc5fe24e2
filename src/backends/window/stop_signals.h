// The signals that ask the game to stop: SIGINT (Ctrl+C), SIGTERM (kill, the session
// ending) and SIGHUP (the terminal closed). Each ends the game the way closing the
// window does, with status 0. A signal that its parent set to be ignored stays ignored
// (a shell starts background jobs with SIGINT ignored, nohup ignores SIGHUP).
#pragma once

#include "backends/window/sdl_backend.h"

namespace lh {

// First thing in main, so that a signal at any moment of start-up is kept until the
// game can act on it. Each handler runs once: the same signal again while the game
// is ending takes the system's default way out.
void catch_stop_signals();

// While the game runs, a stop signal asks this back end to quit (at the game's next
// idle point); one that came earlier is passed on at once. Null before the back end
// goes away: signals are then only noted.
void send_stop_signals_to(SdlBackend* backend);

}  // namespace lh
