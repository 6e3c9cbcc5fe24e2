// The fixed cycle of the program: start-up once, then run start, title, flight, the
// end of the run and the closing box, over and over. No step returns to the one
// before it; each says which step follows, so the cycle is a loop and a thousand runs
// leave the stack as the first one found it.
#include "game/game.h"

namespace lh {

Game::Game(Platform& platform, GameObserver* observer) : p_(platform), observer_(observer) {}

void Game::run() {
  start_up();
  run_from(Step::RunStart);
}

void Game::run_from(Step step) {
  for (;;) {
    switch (step) {
      case Step::RunStart:
        step = run_start();
        break;
      case Step::Title:
        step = show_title();
        break;
      case Step::Flight:
        step = fly();
        break;
      case Step::BlowUp:
        step = blow_up();
        break;
      case Step::Box:
        step = play_again_box();
        break;
      case Step::Quit:
        // Ends the program: end_program unwinds to where the game thread began.
        quit_game();
    }
  }
}

}  // namespace lh
