// The two tunes: their phrases in order, the wrap at the first empty entry, and the
// refill switched on and off at the moments of the cycle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_fixture.h"

namespace lh::testing {
namespace {

const std::vector<std::string> kTitlePhrases = {
    "MN T178 O3 D4 A4 > D4 < A4", "D4 G4 A8 G4 A8",
    "D4 A4 > D4 < A4.",           "P8 G4 A8 G4 F#8",
    "< B4 > B4 > C#4 D4 E8",      "D8 C#8 D8 C#8 < B8",
    "< B4 > B4 > C#4 D4 E8",      "D8 C#8 D8 C#8 < A8",
};
const std::vector<std::string> kEndPhrases = {
    "MN T70 O2 B8 > D8 F#8 < B8",
    "> D8 F#8 < B8 > D8 G8",
    "< B8 > D8 G8 < B8 > D8",
    "G8 < B8 > D8 F#8 < A8",
    "> D8 F#8 < A8 > D8 F#8 ",
    "< A8 > C#8 E8 < A8 > C#8",
    "E8 < A8 > C#8",
};

// The strings queued for a tune's phrases in the given order (1-based).
std::vector<std::string> queued(const std::vector<std::string>& phrases,
                                const std::vector<int>& order) {
  std::vector<std::string> strings;
  for (const int entry : order)
    strings.push_back("MB " + phrases[static_cast<std::size_t>(entry - 1)]);
  return strings;
}

struct TuneCase {
  const char* name;
  void (*load)(Game&);
  std::vector<std::string> phrases;
  std::vector<int> order;  // entries queued by the start and nine refills
};

void PrintTo(const TuneCase& c, std::ostream* os) {
  *os << c.name;
}

class TuneTest : public GameTest, public ::testing::WithParamInterface<TuneCase> {};

TEST_P(TuneTest, RefillQueuesTheNextPhraseAndWrapsOnTheFirstEmptyEntry) {
  const TuneCase& c = GetParam();
  c.load(game);
  GameInternals::start_tune(game);
  EXPECT_TRUE(platform.traps.music_event_armed());
  for (int i = 0; i < 9; ++i) game.refill_music();
  EXPECT_EQ(played, queued(c.phrases, c.order));
  EXPECT_LE(s.tune_index, 9);
}

INSTANTIATE_TEST_SUITE_P(Tunes, TuneTest,
                         ::testing::Values(TuneCase{"Title",
                                                    &GameInternals::load_title_tune,
                                                    kTitlePhrases,
                                                    {1, 2, 3, 4, 5, 6, 7, 8, 1, 2}},
                                           TuneCase{"End",
                                                    &GameInternals::load_end_tune,
                                                    kEndPhrases,
                                                    {1, 2, 3, 4, 5, 6, 7, 1, 2, 3}}),
                         CaseName{});

TEST_F(TuneTest, TitleTuneLoopsUntilTheFlightAndNoPhraseIsQueuedAfter) {
  std::size_t at_flight = 0;
  recorder.event_action = [&](GameEvent event) {
    // A long wait on the title: about 20 seconds, more than one loop of the tune.
    if (event == GameEvent::Title) backend.schedule_key(backend.tick() + 400, kKeyA);
    if (event == GameEvent::Flight) at_flight = played.size();
  };
  stop_after_passes(100);
  run_program();
  ASSERT_GT(at_flight, 10u);
  const std::vector<std::string> on_title(played.begin(), played.begin() + 10);
  EXPECT_EQ(on_title, queued(kTitlePhrases, {1, 2, 3, 4, 5, 6, 7, 8, 1, 2}));
  for (std::size_t i = at_flight; i < played.size(); ++i) {
    EXPECT_EQ(played[i].rfind("MB MN T255 O1", 0), 0u) << "only effects in flight: " << played[i];
  }
}

}  // namespace
}  // namespace lh::testing
