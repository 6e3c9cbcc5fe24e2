/*
 * Turns the simulator's argv into a CommandLine: a run with its options, the help text, or a
 * one-line error. CLI11 only sorts the arguments into strings and flags; the small parsers here
 * then check each value and throw std::invalid_argument naming the option. parse_command_line
 * catches those and CLI11's own exceptions and turns them into the result's action and message. A
 * demo is applied after the other options, because it overwrites some of what they set.
 */
#include "app/simulator/options.h"

#include <CLI/CLI.hpp>
#include <array>
#include <stdexcept>
#include <vector>

#include "app/option_values.h"
#include "app/simulator/key_file.h"
#include "app/simulator/key_list.h"
#include "app/standard_streams.h"
#include "platform/pc_timer.h"
#include "platform/text_values.h"

namespace lh {
namespace {

constexpr std::string_view kProgramName = "lunar-hopper-sim";
// The same five values are spelled out in parse_checkpoint's message and in the --checkpoint help
// text, so all three change together.
constexpr std::array<int16, 5> kCheckpoints{0, 1000, 2000, 3000, 4000};  // a stage's start
constexpr std::uint64_t kHundredthsPerDay = 8640000;  // 24 h in hundredths of a second
constexpr std::uint64_t kHundredthsPerSecond = 100;
// The longest a demo may run on after its last input: an hour of the PC timer's ticks.
constexpr std::uint64_t kDemoEndAfterLastInputTicks = 65543;

// parse_start_time accepts times up to 23:59:59.99, which is 8639999 hundredths. This proves at
// compile time that the latest of them still converts to a tick within the day.
static_assert(clock_ticks_in(kHundredthsPerDay - 1, kHundredthsPerSecond) == kTicksPerDay - 1,
              "the last hundredth of the day is the day's last tick");

// A message for standard error: the program's name, then the fault on one line, with
// whatever the command line held shown escaped.
std::string error_line(std::string_view fault) {
  return printable_line(std::string(kProgramName) + ": " + std::string(fault));
}

// Two decimal digits at text[at], or -1.
int two_digits(std::string_view text, std::size_t at) {
  // Text that is too short gives -1 just as a non-digit does, so parse_start_time can probe fixed
  // positions without checking the length first.
  if (at + 2 > text.size()) return -1;
  const char high = text[at];
  const char low = text[at + 1];
  if (high < '0' || high > '9' || low < '0' || low > '9') return -1;
  return (high - '0') * 10 + (low - '0');
}

int16 parse_checkpoint(std::string_view text) {
  const auto value = decimal_value(text);
  for (const int16 checkpoint : kCheckpoints) {
    // The comparison is made in 64 bits instead of narrowing the value to int16, where 65536 would
    // wrap to 0 and pass as a checkpoint.
    if (value && *value == static_cast<std::uint64_t>(checkpoint)) return checkpoint;
  }
  throw std::invalid_argument("--checkpoint: " + quoted(text) +
                              " is not one of 0, 1000, 2000, 3000, 4000");
}

std::uint64_t parse_tick_limit(std::string_view text) {
  const auto value = decimal_value(text);
  if (!value) throw std::invalid_argument("--ticks: " + quoted(text) + " is not a tick number");
  return *value;
}

std::string parse_file_name(std::string_view option, std::string_view text) {
  if (text.empty()) throw std::invalid_argument(std::string(option) + ": empty file name");
  return std::string(text);
}

std::vector<TimedInput> parse_keys_option(std::string_view text) {
  try {
    return parse_key_list(text);
  } catch (const std::invalid_argument& error) {
    // The list parser knows nothing of options, so the option's name is put in front of its
    // message here.
    throw std::invalid_argument(std::string("--keys: ") + error.what());
  }
}

// A demo replaces the options that fix a session: its start, its keys, its display.
// Its end is where the run stops, unless --ticks says otherwise: a session ends on an
// input (a quit, the play-again box's answer), so an end far beyond the last input is
// no session's and would only run the game idle for ever.
void use_demo(const std::string& path, bool ticks_given, CommandLine& result) {
  SimOptions& options = result.options;
  try {
    Demo demo = read_demo_file(path);
    options.start_tick = demo.start_tick;
    options.sixteen_colour_refused = demo.sixteen_colour_refused;
    // The last element is taken as the latest input, which relies on the events being in time
    // order. With no events the allowance counts from tick 0, so an end of 65543 is accepted and
    // 65544 refused.
    const std::uint64_t last_input = demo.events.empty() ? 0 : demo.events.back().at.tick;
    if (!ticks_given && demo.end_tick - last_input > kDemoEndAfterLastInputTicks) {
      // Thrown inside the try so that it gets the same "--demo path:" prefix as a fault found
      // while reading the file.
      throw DemoError("the end " + std::to_string(demo.end_tick) + " comes " +
                      std::to_string(demo.end_tick - last_input) +
                      " ticks after the last input; a session ends within " +
                      std::to_string(kDemoEndAfterLastInputTicks) + " of it (--ticks N sets "
                      "the end)");
    }
    // With --ticks given, options.ticks already holds the parsed limit and must be left alone.
    if (!ticks_given) options.ticks = demo.end_tick;
    options.inputs = std::move(demo.events);
    options.input_files.emplace_back("--demo", path);
    // A warning leaves the action at Run: the demo is still replayed.
    if (const std::string warning = cut_short_warning(demo); !warning.empty()) {
      result.warning = error_line("--demo " + path + ": " + warning);
    }
  } catch (const DemoError& error) {
    throw std::invalid_argument("--demo " + path + ": " + error.what());
  }
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::uint32_t parse_start_time(std::string_view text) {
  // The fields sit at fixed offsets: HH at 0, MM at 3, SS at 6 and cc at 9. Single-digit hours are
  // therefore refused, as "9:00:00" has a colon where the second digit belongs.
  const int hours = two_digits(text, 0);
  const int minutes = two_digits(text, 3);
  const int seconds = two_digits(text, 6);
  const bool has_hundredths = text.size() > 8;
  const int hundredths = has_hundredths ? two_digits(text, 9) : 0;
  // The order of these tests matters. Seconds being found at offset 6 proves that the text has at
  // least 8 characters, so text[2] and text[5] are in range; text[8] is read only once the size is
  // known to be 11.
  const bool well_formed = hours >= 0 && minutes >= 0 && seconds >= 0 && hundredths >= 0 &&
                           text[2] == ':' && text[5] == ':' &&
                           (has_hundredths ? text.size() == 11 && text[8] == '.' : true);
  if (!well_formed) {
    throw std::invalid_argument("--start: " + quoted(text) + " is not HH:MM:SS or HH:MM:SS.cc");
  }
  // Well-formed but impossible times such as "12:60:00" get their own message. Negative values
  // were ruled out above.
  if (hours > 23 || minutes > 59 || seconds > 59) {
    throw std::invalid_argument("--start: " + quoted(text) + " is not a time of day");
  }
  // Counted in whole hundredths so that no fraction is rounded before the conversion to ticks:
  // 12:00:00.50 is 43200 * 100 + 50 = 4320050.
  const std::uint64_t total_hundredths =
      ((static_cast<std::uint64_t>(hours) * 60 + static_cast<std::uint64_t>(minutes)) * 60 +
       static_cast<std::uint64_t>(seconds)) *
          100 +
      static_cast<std::uint64_t>(hundredths);
  return static_cast<std::uint32_t>(clock_ticks_in(total_hundredths, kHundredthsPerSecond));
}

std::pair<std::uint64_t, std::string> parse_screen_request(std::string_view text) {
  // Only the first colon separates, so a file name may hold more of them: "100:a:b.png" is tick
  // 100 and file "a:b.png".
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) {
    throw std::invalid_argument("--screen: " + quoted(text) + " is not TICK:FILE");
  }
  const auto tick = decimal_value(text.substr(0, colon));
  if (!tick) {
    throw std::invalid_argument("--screen: " + quoted(text.substr(0, colon)) +
                                " is not a tick number");
  }
  const std::string_view file = text.substr(colon + 1);
  // The comparison is case-sensitive, so ".PNG" is refused. An empty file name fails here too.
  if (!ends_with(file, ".png") && !ends_with(file, ".txt")) {
    throw std::invalid_argument("--screen: " + quoted(file) + " does not end in .png or .txt");
  }
  return {*tick, std::string(file)};
}

CommandLine parse_command_line(int argc, const char* const* argv) {
  CLI::App app{
      "Runs Lunar Hopper on a virtual clock, with scheduled key presses, and writes "
      "a trace, screen pictures and the speaker output.",
      std::string(kProgramName)};
  // Values are bound as plain text so that the parsers above judge them and word the errors. CLI11
  // keeps references to these variables, so they must live until parsing is done.
  std::string start_text;
  std::string keys_text;
  std::string keys_file_text;
  std::string checkpoint_text;
  std::string ticks_text;
  std::string trace_text;
  std::vector<std::string> screen_texts;
  std::string wav_text;
  std::string demo_text;
  bool sixteen_colour_refused = false;
  bool summary = false;
  auto* start = app.add_option("--start", start_text, "time of day at tick 0 (12:00:00)")
                    ->type_name("HH:MM:SS[.cc]");
  auto* keys = app.add_option("--keys", keys_text, "comma-separated key presses (none)")
                   ->type_name("TICK[.N]:KEY[+MOD...],...");
  auto* keys_file =
      app.add_option("--keys-file", keys_file_text,
                     "more key presses, as for --keys, one or more a line, # comments; - is "
                     "standard input")
          ->type_name("FILE");
  auto* checkpoint = app.add_option("--checkpoint", checkpoint_text,
                                    "checkpoint of the first run: 0, 1000, 2000, 3000, 4000 (0)")
                         ->type_name("N");
  auto* ticks = app.add_option("--ticks", ticks_text,
                               "stop when the clock would advance past tick N (100000)")
                    ->type_name("N");
  auto* trace = app.add_option("--trace", trace_text, "JSON Lines trace; - is standard output")
                    ->type_name("FILE");
  app.add_option("--screen", screen_texts,
                 "write the screen (.png or .txt) as the clock leaves TICK (repeatable)")
      ->type_name("TICK:FILE");
  auto* wav =
      app.add_option("--wav", wav_text, "speaker output, 48000 Hz 16-bit mono")->type_name("FILE");
  auto* sixteen_colour_refused_option = app.add_flag("--no-16-colour", sixteen_colour_refused,
                                                     "the display refuses the 16-colour mode");
  auto* demo = app.add_option("--demo", demo_text,
                              "replay a recorded session; it gives the start, the keys and the "
                              "display, and ends at its last tick unless --ticks says otherwise")
                   ->type_name("FILE");
  app.add_flag("--summary", summary,
               "at the end, print the last run's facts (the run under way if none ended) as "
               "one line of JSON: score, best_score, distance, checkpoint (where the next "
               "run starts), ending (crash, escape, quit, none), end_tick, ticks");
  // Giving --demo together with one of these makes CLI11 throw a ParseError. --ticks is left out
  // on purpose, since use_demo lets it override the demo's end.
  for (CLI::Option* fixed_by_demo :
       {start, keys, keys_file, checkpoint, sixteen_colour_refused_option}) {
    demo->excludes(fixed_by_demo);
  }
  app.footer(
      "KEY: up down left right (keypad), cup cdown cleft cright (cursor block), esc enter "
      "space,\n     or one printable character other than , : +\n"
      "MOD: shift ctrl alt numlock capslock");

  // CLI11 then collects arguments it does not recognise instead of throwing, and
  // check_nothing_left is handed them after the parse.
  app.allow_extras();

  CommandLine result;
  try {
    check_values_present(value_names_of(app), argc, argv);
    app.parse(argc, argv);
    check_nothing_left(app.remaining());
    SimOptions& options = result.options;
    // An option converts to true when it was given on the command line; otherwise the default in
    // SimOptions stands.
    if (*start) options.start_tick = parse_start_time(start_text);
    if (*keys) options.inputs = parse_keys_option(keys_text);
    if (*keys_file) {
      std::vector<TimedInput> from_file =
          read_key_file(parse_file_name("--keys-file", keys_file_text));
      if (options.inputs.empty()) {
        options.inputs = std::move(from_file);
      } else {
        // Keys from the file follow those of --keys in the order read; they are not merged by tick
        // here.
        options.inputs.insert(options.inputs.end(), from_file.begin(), from_file.end());
      }
      // Standard input has no file name to record as an input file.
      if (keys_file_text != "-") options.input_files.emplace_back("--keys-file", keys_file_text);
    }
    if (*checkpoint) options.checkpoint = parse_checkpoint(checkpoint_text);
    if (*ticks) options.ticks = parse_tick_limit(ticks_text);
    if (*trace) options.trace_path = parse_file_name("--trace", trace_text);
    for (const std::string& text : screen_texts) {
      options.screens.push_back(parse_screen_request(text));
    }
    if (*wav) options.wav_path = parse_file_name("--wav", wav_text);
    options.sixteen_colour_refused = sixteen_colour_refused;
    options.summary = summary;
    if (summary && options.trace_path == "-") {
      throw std::invalid_argument("--summary and --trace - would both write standard output");
    }
    // This comes last so that the demo's start, inputs and display setting replace what was stored
    // above.
    if (*demo) use_demo(parse_file_name("--demo", demo_text), bool{*ticks}, result);
  } catch (const CLI::CallForHelp&) {
    result.action = CommandLine::Action::Help;
    result.message = app.help();
  } catch (const CLI::ParseError& error) {
    result.action = CommandLine::Action::Error;
    result.message = error_line(error.what());
  } catch (const std::invalid_argument& error) {
    // The options may be partly filled by now, so a caller must look at the action before using
    // them.
    result.action = CommandLine::Action::Error;
    result.message = error_line(error.what());
  }
  return result;
}

}  // namespace lh
