// The command line: every option's accepted forms and the bad input that must stop the
// simulator before it simulates anything.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/simulator/key_list.h"
#include "app/simulator/options.h"

namespace lh {
namespace {

// Builds an argv as main would get it. The pointers refer to the strings in `arguments`, so the
// program name is inserted before they are collected.
CommandLine parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "lunar-hopper-sim");
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  return parse_command_line(static_cast<int>(argv.size()), argv.data());
}

// Compares scan code, shift state and character, the three fields that the tables below spell out
// in that order.
bool same_key(const KeyPress& a, const KeyPress& b) {
  return a.scan == b.scan && a.shift == b.shift && a.character == b.character;
}

TEST(CommandLine, DefaultsWithoutOptions) {
  const CommandLine command = parse({});
  ASSERT_EQ(command.action, CommandLine::Action::Run);
  const SimOptions& options = command.options;
  EXPECT_EQ(options.start_tick, 786521u);  // 12:00:00
  EXPECT_TRUE(options.inputs.empty());
  EXPECT_EQ(options.checkpoint, 0);
  // A finite default, so a run given no --ticks still has an end.
  EXPECT_EQ(options.ticks, 100000u);
  EXPECT_TRUE(options.trace_path.empty());
  EXPECT_TRUE(options.screens.empty());
  EXPECT_TRUE(options.wav_path.empty());
  EXPECT_FALSE(options.sixteen_colour_refused);
}

TEST(CommandLine, EveryOptionTakesItsValue) {
  // --screen may be repeated, and a lone "-" counts as a value although it starts with a dash; a
  // following option name does not, as the bad input cases show.
  const CommandLine command =
      parse({"--start", "06:30:00", "--keys", "40:space,200:left", "--checkpoint", "3000",
             "--ticks", "0", "--trace", "-", "--screen", "300:title.png", "--screen", "0:start.txt",
             "--wav", "out.wav", "--no-16-colour"});
  ASSERT_EQ(command.action, CommandLine::Action::Run) << command.message;
  const SimOptions& options = command.options;
  EXPECT_EQ(options.start_tick, 426032u);  // floor(23400 * 1193182 / 65536)
  ASSERT_EQ(options.inputs.size(), 2u);
  EXPECT_EQ(options.inputs[0].at.tick, 40u);
  EXPECT_EQ(options.inputs[1].at.tick, 200u);
  EXPECT_EQ(options.checkpoint, 3000);
  EXPECT_EQ(options.ticks, 0u);
  EXPECT_EQ(options.trace_path, "-");
  using Screens = std::vector<std::pair<std::uint64_t, std::string>>;
  // Kept in the order given and not sorted by tick: 300 stays ahead of 0.
  EXPECT_EQ(options.screens, (Screens{{300, "title.png"}, {0, "start.txt"}}));
  EXPECT_EQ(options.wav_path, "out.wav");
  EXPECT_TRUE(options.sixteen_colour_refused);
}

// Help has its own action and carries the usage text in the same message field that errors use.
TEST(CommandLine, HelpIsNotAnError) {
  const CommandLine command = parse({"--help"});
  EXPECT_EQ(command.action, CommandLine::Action::Help);
  EXPECT_NE(command.message.find("--screen"), std::string::npos);
}

// The file is named first on the command line, yet the press from --keys comes out first. The
// order is list and then file, wherever the options stand, and ticks are not sorted: 9, 9, 3, 9.
TEST(CommandLine, KeyFilePressesFollowTheKeysList) {
  std::string path = ::testing::TempDir() + "lh_options_keys.txt";
  std::FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("# a long script\n9:right\n3:up, 9:left\n", file);
  std::fclose(file);
  const CommandLine command = parse({"--keys-file", path, "--keys", "9:down"});
  // Parsing has already read the file, and removing it before the assertions means that a failed
  // ASSERT does not leave it behind.
  std::remove(path.c_str());
  ASSERT_EQ(command.action, CommandLine::Action::Run) << command.message;
  const std::vector<TimedInput>& keys = command.options.inputs;
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ(std::get<KeyPress>(keys[0].what).scan, kScanDown);
  EXPECT_EQ(std::get<KeyPress>(keys[1].what).scan, kScanRight);
  EXPECT_EQ(keys[2].at.tick, 3u);
  EXPECT_EQ(std::get<KeyPress>(keys[3].what).scan, kScanLeft);
}

// Time of day -> tick 0 of the clock, floor(S * 1193182 / 65536) taken exactly.
TEST(StartTime, TicksOfTimesOfDay) {
  // The result is rounded down: noon is 43200 * 1193182 / 65536 = 786521.3, so tick 786521. The
  // pairs around 0.05 s and 0.06 s lie on either side of the first tick boundary.
  const struct {
    const char* text;
    std::uint32_t tick;
  } cases[] = {
      {"00:00:00", 0},      {"00:00:00.05", 0},        // 0.05 s is 0.91 of a tick
      {"00:00:00.06", 1},                              // 0.06 s is 1.09 ticks
      {"12:00:00", 786521}, {"23:59:59.99", 1573042},  // the last tick of the day
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parse_start_time(c.text), c.tick);
  }
}

TEST(KeyPresses, NamesAndCharactersGiveTheKeyboardsPress) {
  // The arrow names with a leading c share the scan codes of the plain arrows and differ by
  // kExtended. A character that needs Shift sets kShiftLeft by itself, so Y and Y+shift give the
  // same press. Names after a plus add flags to the shift state and leave the character alone. The
  // last tick is too large for 32 bits, so it shows that ticks are held in 64.
  const struct {
    const char* item;
    std::uint64_t tick;
    KeyPress key;
  } cases[] = {
      {"1:up", 1, {72, 0, -1}},
      {"2:down", 2, {80, 0, -1}},
      {"3:left", 3, {75, 0, -1}},
      {"4:right", 4, {77, 0, -1}},
      {"5:cup", 5, {72, kExtended, -1}},
      {"6:cright", 6, {77, kExtended, -1}},
      {"7:esc", 7, {1, 0, 27}},
      {"8:enter", 8, {28, 0, 13}},
      {"9:space", 9, {57, 0, 32}},
      {"10:y", 10, {21, 0, 121}},
      {"11:Y", 11, {21, kShiftLeft, 89}},
      {"12:n", 12, {49, 0, 110}},
      {"13:0", 13, {11, 0, 48}},
      {"14:!", 14, {2, kShiftLeft, 33}},
      {"15:/", 15, {53, 0, 47}},
      {"16:~", 16, {41, kShiftLeft, 126}},
      {"17:\\", 17, {43, 0, 92}},
      {"18:\"", 18, {40, kShiftLeft, 34}},
      {"5:esc+numlock", 5, {1, kNumLock, 27}},
      {"5:esc+shift+ctrl+alt", 5, {1, kShiftLeft | kCtrl | kAlt, 27}},
      {"5:up+capslock", 5, {72, kCapsLock, -1}},
      {"5:Y+shift", 5, {21, kShiftLeft, 89}},
      {"123456789012:esc", 123456789012, {1, 0, 27}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    const TimedInput parsed = parse_key_press(c.item);
    EXPECT_EQ(parsed.at.tick, c.tick);
    EXPECT_TRUE(same_key(std::get<KeyPress>(parsed.what), c.key))
        << int{std::get<KeyPress>(parsed.what).scan} << " " << int{std::get<KeyPress>(parsed.what).shift} << " " << std::get<KeyPress>(parsed.what).character;
  }
}

TEST(KeyPresses, TickDotNIsASeparateArrivalWithinTheTick) {
  // A tick without a suffix is arrival 0. Tick 0 takes a press only with a later arrival: 0.2 is
  // accepted, while 0 and 0.0 are refused below. 4294967295 is the largest 32-bit arrival.
  const struct {
    const char* item;
    std::uint64_t tick;
    std::uint32_t arrival;
  } cases[] = {{"5:up", 5, 0},
               {"5.0:up", 5, 0},
               {"5.1:up", 5, 1},
               {"0.2:left", 0, 2},
               {"7.4294967295:y", 7, 4294967295u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    const TimedInput parsed = parse_key_press(c.item);
    EXPECT_EQ(parsed.at.tick, c.tick);
    EXPECT_EQ(parsed.at.arrival, c.arrival);
  }
  // 4294967296 is one past the largest arrival and has to be refused; cut to 32 bits it would turn
  // into arrival 0.
  for (const char* bad :
       {"0:up", "0.0:up", "5.:up", "5.x:up", "5.-1:up", "5.4294967296:up", ".1:up", "5.1.1:up"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parse_key_press(bad), std::invalid_argument);
  }
}

TEST(KeyPresses, ListKeepsTheOrderGiven) {
  // The ticks go 9, 3, 9, so sorting or grouping by tick would change the result.
  const std::vector<TimedInput> keys = parse_key_list("9:right,3:up,9:left");
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].at.tick, 9u);
  EXPECT_EQ(std::get<KeyPress>(keys[0].what).scan, kScanRight);
  EXPECT_EQ(keys[1].at.tick, 3u);
  EXPECT_EQ(std::get<KeyPress>(keys[2].what).scan, kScanLeft);
  // An empty list is valid and holds no presses, although an empty item after a comma is an error.
  EXPECT_TRUE(parse_key_list("").empty());
}

// The list written for a replay reads back as the same presses, in the same order.
TEST(KeyPresses, FormattedListReadsBackAsItsItems) {
  // The ticks are out of order and 40 occurs twice, so a formatter that sorted or merged its items
  // would be caught.
  const std::vector<NamedTimedKey> items = {{40, "space"}, {7, "esc+numlock"}, {40, "Y+shift"}};
  EXPECT_EQ(format_key_list({}), "");
  // A comma separates items, so a press of the comma key cannot be written in a list. The valid
  // item before it does not save the call.
  EXPECT_THROW(format_key_list({{3, "y"}, {4, ","}}), std::invalid_argument);
  EXPECT_THROW(format_key_list({{3, ""}}), std::invalid_argument);
  const std::string list = format_key_list(items);
  const std::vector<TimedInput> keys = parse_key_list(list);
  // ASSERT, because the loop indexes `keys` by the size of `items`.
  ASSERT_EQ(keys.size(), items.size()) << list;
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(items[i].second);
    // Parsing each item alone gives the expected press without passing through the formatter.
    const TimedInput alone = parse_key_press(std::to_string(items[i].first) + ":" + items[i].second);
    EXPECT_EQ(keys[i].at.tick, alone.at.tick);
    EXPECT_TRUE(same_key(std::get<KeyPress>(keys[i].what), std::get<KeyPress>(alone.what)));
  }
}

// Each bad input is refused with one line naming the problem.
TEST(CommandLine, BadInputIsOneLineNamingTheProblem) {
  // Some of these are near misses of accepted forms: a fraction of a second takes two digits, so
  // .5 fails where .05 passes; key names are case-sensitive, so Up fails; and "5:," is split at
  // the comma, which leaves "5:" without a key. An option name where a value belongs is reported
  // as a missing value and is not taken as the value.
  const struct {
    std::vector<std::string> arguments;
    const char* named;  // the message mentions this
  } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"extra"}, "extra"},
      {{"--tick", "5", "--ticks", "9"}, "not expected: --tick 5"},  // in the order given
      {{"--ticks"}, "--ticks"},
      {{"--checkpoint", "500"}, "500"},
      {{"--checkpoint", "-1000"}, "--checkpoint"},
      {{"--start", "25:00:00"}, "25:00:00"},
      {{"--start", "12:60:00"}, "12:60:00"},
      {{"--start", "12:00"}, "12:00"},
      {{"--start", "12:00:00.5"}, "12:00:00.5"},
      {{"--start", "1:00:00"}, "1:00:00"},
      {{"--ticks", "12x"}, "12x"},
      {{"--ticks", "99999999999999999999999"}, "99999999999999999999999"},
      {{"--keys", "0:up"}, "0:up"},
      {{"--keys", "5:foo"}, "foo"},
      {{"--keys", "5:up+meta"}, "meta"},
      {{"--keys", "5:,"}, "5:"},
      {{"--keys", "5:+shift"}, "5:+shift"},
      {{"--keys", "up"}, "up"},
      {{"--keys", "x:up"}, "x"},
      {{"--keys", "5:up,"}, "\"\""},
      {{"--keys", "5:Up"}, "Up"},
      {{"--screen", "300title.png"}, "300title.png"},
      {{"--screen", "300:title.bmp"}, "title.bmp"},
      {{"--screen", "t:title.png"}, "t"},
      {{"--trace", ""}, "--trace"},
      {{"--ticks", "--trace", "x"}, "--ticks: missing its value N before \"--trace\""},
      {{"--screen", "--ticks", "5"}, "--screen: missing its value TICK:FILE"},
      {{"--keys-file"}, "--keys-file: missing its value FILE"},
      {{"--keys-file", "/no/such/keys.txt"}, "/no/such/keys.txt: cannot read"},
      {{"--ticks", "\x1b]0;owned\a"}, "\"\\x1b]0;owned\\x07\""},
      {{"--screen", "1:a\nb.bmp"}, "\"a\\nb.bmp\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
    const CommandLine command = parse(c.arguments);
    // ASSERT ends the test at the first input that is wrongly accepted, since the checks below
    // need an error message.
    ASSERT_EQ(command.action, CommandLine::Action::Error);
    // One line, and nothing in it that a terminal would take as a command.
    for (const char byte : command.message) EXPECT_GE(static_cast<unsigned char>(byte), 0x20);
    // For the arguments holding an escape, a bell or a newline, the expected text is the escaped
    // spelling, such as \x1b, so the user still sees which bytes were given.
    EXPECT_NE(command.message.find(c.named), std::string::npos) << command.message;
  }
}

}  // namespace
}  // namespace lh
