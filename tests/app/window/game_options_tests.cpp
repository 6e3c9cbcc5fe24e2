// The window game's start: options over the config file, the answers that end at once,
// and one clear line with status 2 for every bad option or config line.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/window/config_file.h"
#include "app/window/game_options.h"
#include "platform/pc_key_names.h"
#include "platform/pc_keyboard.h"

namespace lh {
namespace {

// A home folder of its own for each test, with an environment pointing at it.
class GameOptions : public testing::Test {
 protected:
  // The folder name joins the process id and the test name, so tests running at the same time do
  // not share a home. Anything left from an earlier run under the same name is removed first,
  // since a stale config would change the results.
  void SetUp() override {
    home_ = std::filesystem::temp_directory_path() /
            ("lh-options-" + std::to_string(::getpid()) + "-" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(home_);
    std::filesystem::create_directories(home_);
    variables_["HOME"] = home_.string();
  }
  void TearDown() override { std::filesystem::remove_all(home_); }

  // The place used when XDG_CONFIG_HOME is not set; a test that sets the variable has to write its
  // file elsewhere.
  std::string config_path() const { return (home_ / ".config/lunar-hopper/config").string(); }

  // Creates the folders as needed and replaces an earlier config, so a test can call it once for
  // each case.
  void write_config(const std::string& text) const {
    std::filesystem::create_directories(home_ / ".config/lunar-hopper");
    std::ofstream(config_path()) << text;
  }

  // Runs prepare_game as a command line would, with the program name put first. The pointers in
  // argv refer to the strings in arguments, which must not change after they are collected. The
  // environment is answered from variables_ alone, so the HOME and XDG_CONFIG_HOME of whoever runs
  // the tests play no part.
  GameStart start(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "lunar-hopper");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    // The lambda gets a copy of its own and does not depend on the fixture.
    const auto variables = variables_;
    return prepare_game(static_cast<int>(argv.size()), argv.data(),
                        [variables](std::string_view name) -> std::optional<std::string> {
                          // The map compares std::string keys only, so the view is turned into a
                          // string for the search. A name that is not in the map counts as unset.
                          const auto found = variables.find(std::string(name));
                          if (found == variables.end()) return std::nullopt;
                          return found->second;
                        });
  }

  std::filesystem::path home_;
  // What start() offers as the environment. SetUp puts HOME in; a test adds more before it calls
  // start().
  std::map<std::string, std::string> variables_;
};

TEST_F(GameOptions, WithoutOptionsOrConfigTheDefaultsPlay) {
  const GameStart start = this->start({});
  ASSERT_TRUE(start.play) << start.error;
  EXPECT_FALSE(start.settings.window.fullscreen);
  EXPECT_FALSE(start.settings.window.size.has_value());
  EXPECT_EQ(start.settings.window.scaling, Scaling::sharp);
  EXPECT_EQ(start.settings.window.renderer, RendererChoice::automatic);
  // Full volume: the gain is the volume divided by 100, so 40 gives 0.4 and 70 gives 0.7 in the
  // tests below.
  EXPECT_EQ(start.settings.gain(), 1.0);
  EXPECT_TRUE(start.settings.pause_on_focus_loss);
  // An empty key map still answers for every key that was not remapped; it means that nothing was
  // changed, not that no key works.
  EXPECT_TRUE(start.settings.keys.empty());
  EXPECT_EQ(start.settings.gamepad, GamepadMap::standard());
  EXPECT_FALSE(std::filesystem::exists(config_path())) << "a config file written unasked";
}

TEST_F(GameOptions, EveryOptionSetsItsSetting) {
  const GameStart start =
      this->start({"--fullscreen", "--window", "800x600", "--scaling", "pixel-perfect", "--volume",
                   "40", "--no-pause-on-focus-loss", "--record", "run.demo", "--renderer", "gl",
                   "--arrows-as-keypad"});
  ASSERT_TRUE(start.play) << start.error;
  EXPECT_TRUE(start.settings.window.fullscreen);
  ASSERT_TRUE(start.settings.window.size.has_value());
  EXPECT_EQ(start.settings.window.size->width, 800);
  EXPECT_EQ(start.settings.window.size->height, 600);
  EXPECT_EQ(start.settings.window.scaling, Scaling::pixel_perfect);
  EXPECT_EQ(start.settings.window.renderer, RendererChoice::gl);
  EXPECT_DOUBLE_EQ(start.settings.gain(), 0.4);
  EXPECT_FALSE(start.settings.pause_on_focus_loss);
  EXPECT_EQ(start.settings.record_file, "run.demo");
  // The arrow block's Up reaches trap 11 as the keypad's does: no extended prefix.
  SDL_Keysym up{};
  up.scancode = SDL_SCANCODE_UP;
  EXPECT_EQ(start.settings.keys.press_of(up)->shift & kExtended, 0);
  // The same key without the option keeps the extended prefix, which shows that the difference
  // comes from --arrows-as-keypad.
  EXPECT_EQ(this->start({}).settings.keys.press_of(up)->shift & kExtended, kExtended);
  // Mute wins over a volume given beside it.
  EXPECT_EQ(this->start({"--mute", "--volume", "40"}).settings.gain(), 0.0);
  // Tested in a start of its own, because --record and --replay together are refused.
  EXPECT_EQ(this->start({"--replay", "run.demo"}).settings.replay_file, "run.demo");
}

TEST_F(GameOptions, TheCommandLineOverridesTheConfigFile) {
  write_config("scaling = \"smooth\"\nvolume = 30\nfullscreen = true\n[keys]\nW = \"up\"\n");
  // Only the volume is given on the command line, so the other settings must come through from the
  // file; an option replaces its own setting and leaves the rest.
  const GameStart start = this->start({"--volume", "70"});
  ASSERT_TRUE(start.play) << start.error;
  EXPECT_EQ(start.settings.window.scaling, Scaling::smooth);  // from the file
  EXPECT_TRUE(start.settings.window.fullscreen);
  EXPECT_DOUBLE_EQ(start.settings.gain(), 0.7);  // the option over the file
  SDL_Keysym w{};
  w.scancode = SDL_SCANCODE_W;
  const auto press = start.settings.keys.press_of(w);
  ASSERT_TRUE(press.has_value());
  EXPECT_EQ(press->scan, kScanUp);
  EXPECT_EQ(press->shift, 0);  // the keypad's Up, which trap 11 catches
}

TEST_F(GameOptions, TheConfigFileFollowsXdgConfigHome) {
  // Both places get a config with opposite values for mute: a gain of 0 can come only from the
  // file under XDG_CONFIG_HOME.
  variables_["XDG_CONFIG_HOME"] = (home_ / "elsewhere").string();
  std::filesystem::create_directories(home_ / "elsewhere/lunar-hopper");
  std::ofstream(home_ / "elsewhere/lunar-hopper/config") << "mute = true\n";
  write_config("mute = false\n");  // ~/.config: not read while XDG_CONFIG_HOME is set
  EXPECT_EQ(this->start({}).settings.gain(), 0.0);
}

TEST_F(GameOptions, HelpVersionAndWriteConfigEndAtOnce) {
  const GameStart help = this->start({"--help"});
  EXPECT_FALSE(help.play);
  EXPECT_EQ(help.status, 0);
  for (const char* words : {"--fullscreen", "--scaling", "--write-config", "Num Lock", "Caps Lock",
                            "Print Screen", "Escape"}) {
    EXPECT_NE(help.output.find(words), std::string::npos) << words;
  }
  const GameStart version = this->start({"--version"});
  EXPECT_FALSE(version.play);
  EXPECT_EQ(version.output, "lunar-hopper 1.0\n");

  // The home has no .config folder yet, so the option must create the folders as well as the file.
  const GameStart written = this->start({"--write-config"});
  EXPECT_FALSE(written.play);
  EXPECT_EQ(written.status, 0) << written.error;
  ASSERT_TRUE(std::filesystem::exists(config_path()));
  // A second time it leaves the player's file alone.
  const GameStart again = this->start({"--write-config"});
  // Status 1 marks a refusal to write; status 2 is kept for bad options and config lines.
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.error.find("already exists"), std::string::npos);
}

// A write that fails part way (a full disk, a file-size limit) leaves no config at all,
// not an empty or partial one that every later --write-config would refuse as there;
// and it ends with the status of a refusal.
TEST_F(GameOptions, AWriteConfigThatFailsLeavesNoFile) {
  // The limit is set in a child process because it would also bind the later writes of the test
  // program, and a lowered hard limit cannot in general be raised again.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{100, 100};  // bytes: a few lines of the file
    // Writing beyond the limit raises SIGXFSZ, which ends a process by default. The child must get
    // past that signal and return a status, and the WIFEXITED check below tells the two apart.
    setrlimit(RLIMIT_FSIZE, &limit);
    // _exit leaves at once, without the exit handlers and the fixture's TearDown, which belong to
    // the parent. The status travels in the exit code.
    _exit(this->start({"--write-config"}).status);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_FALSE(std::filesystem::exists(config_path()));
  const auto folder = std::filesystem::path(config_path()).parent_path();
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "a temporary file left behind";
  // The parent has no such limit, so the same command now succeeds, provided the failed one left
  // nothing in its way.
  EXPECT_EQ(this->start({"--write-config"}).status, 0) << "refused after the failure";
}

TEST_F(GameOptions, TheWrittenDefaultsReadBackAsTheDefaultsAlsoUncommented) {
  std::string uncommented;
  const std::string text = default_config_text();
  for (std::size_t at = 0; at < text.size();) {
    // The end lies just behind the newline, so each line keeps its own. The default text must end
    // with a newline: without one, find gives npos, adding 1 makes 0, and the loop would start
    // again from the top.
    const std::size_t end = text.find('\n', at) + 1;
    std::string line = text.substr(at, end - at);
    // "#name = value" is a setting left out; "# words" is a comment.
    if (line.size() > 1 && line[0] == '#' && line[1] != ' ') line.erase(0, 1);
    uncommented += line;
    at = end;
  }
  // The text as written shows that leaving settings out gives the defaults; the uncommented one
  // shows that the values it names are those same defaults.
  for (const std::string& config : {text, uncommented}) {
    GameSettings settings;
    read_config_text(config, "config", settings);
    EXPECT_EQ(settings.gamepad, GamepadMap::standard());
    EXPECT_EQ(settings.window.scaling, Scaling::sharp);
    EXPECT_EQ(settings.window.renderer, RendererChoice::automatic);
    EXPECT_EQ(settings.gain(), 1.0);
    EXPECT_TRUE(settings.pause_on_focus_loss);
  }
  // The keys are checked apart from the loop because the two texts differ here: the example
  // bindings take effect only once uncommented.
  GameSettings settings;
  read_config_text(uncommented, "config", settings);
  EXPECT_FALSE(settings.keys.empty());  // the WASD example
}

TEST_F(GameOptions, BadOptionsGiveOneLineAndStatusTwo) {
  struct Case {
    std::vector<std::string> arguments;
    // Only the beginning of the expected line. For --record with --replay it stops at --re, so
    // either of the two may be named first.
    std::string message;
  };
  const Case cases[] = {
      {{"--window", "800"}, "lunar-hopper: --window: \"800\" is not WIDTHxHEIGHT"},
      {{"--window", "200x100"}, "lunar-hopper: --window: \"200x100\" is outside 320x240"},
      {{"--scaling", "blurry"},
       "lunar-hopper: --scaling: \"blurry\" is not one of sharp, smooth, pixel-perfect, crt"},
      {{"--renderer", "vulkan"},
       "lunar-hopper: --renderer: \"vulkan\" is not one of auto, software, gl"},
      {{"--volume", "101"}, "lunar-hopper: --volume: 101 is not 0 to 100"},
      {{"--volume", "loud"}, "lunar-hopper: --volume: \"loud\" is not a whole number 0 to 100"},
      {{"--volume"}, "lunar-hopper: --volume: missing its value"},
      {{"--record", "a", "--replay", "b"}, "lunar-hopper: --re"},
      {{"--turbo"}, "lunar-hopper: not expected: --turbo"},
      {{"--tick", "5", "x"}, "lunar-hopper: not expected: --tick 5 x"},  // in their order
      // An unset variable in a script must not start a live game over the kept session.
      {{"--replay", ""}, "lunar-hopper: --replay: wants a file name"},
      {{"--record", ""}, "lunar-hopper: --record: wants a file name"},
      {{"--config", "/"}, "lunar-hopper: /: a directory, not a file"},
      {{"--config", "/nowhere/config"}, "lunar-hopper: --config: /nowhere/config: no such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    const GameStart start = this->start(c.arguments);
    EXPECT_FALSE(start.play);
    EXPECT_EQ(start.status, 2);
    // The error carries no newline of its own, so it is a single line and not a list of problems.
    EXPECT_EQ(start.error.find('\n'), std::string::npos);
    EXPECT_EQ(start.error.rfind(c.message, 0), 0u) << start.error;
  }
}

// A pipe or a device would hold the game before its window opens; a huge file would
// cost its size in memory.
TEST_F(GameOptions, AConfigThatIsNoFileOrTooLargeIsRefusedAtOnce) {
  std::filesystem::create_directories(home_ / ".config/lunar-hopper");
  // A named pipe stands where the config belongs. Opening one to read normally waits for a writer,
  // and there is none, so a start that simply opened it would hang the test.
  ASSERT_EQ(::mkfifo(config_path().c_str(), 0600), 0);
  const std::string large = (home_ / "large").string();
  // One byte above the limit, the smallest size that must be refused. The content is one long
  // comment, so its size is the only reason to refuse it.
  std::ofstream(large) << std::string(kMostConfigFileBytes + 1, '#');
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{}, "lunar-hopper: " + config_path() + ": a named pipe, not a file"},
      {{"--config", "/dev/zero"}, "lunar-hopper: /dev/zero: a device, not a file"},
      {{"--config", large}, "lunar-hopper: " + large + ": larger than 1 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const GameStart start = this->start(c.arguments);
    EXPECT_FALSE(start.play);
    // The whole message is compared here, not just its beginning as in the test before.
    EXPECT_EQ(start.error, c.message);
  }
}

TEST_F(GameOptions, BadConfigLinesNameTheFileTheLineAndTheSetting) {
  struct Case {
    std::string text;
    std::string message;  // after "lunar-hopper: FILE:"
  };
  const Case cases[] = {
      {"volume = 150\n", "1: volume: 150 is not 0 to 100"},
      {"\n\nvolume = \"loud\"\n", "3: volume: wants a whole number 0..100"},
      {"volume = -3\n", "1: volume: wants a whole number 0..100"},
      {"mute = true\nscaling = smooth\n", "2: scaling: wants a quoted text"},  // unquoted
      {"fullscreen = 1\n", "1: fullscreen: wants true or false"},
      {"mute = true\nwindow = \"big\"\n", "2: window: \"big\" is not WIDTHxHEIGHT"},
      {"scaling = \"blurry\"\n",
       "1: scaling: \"blurry\" is not one of sharp, smooth, pixel-perfect, crt"},
      {"renderer = \"vulkan\"\n", "1: renderer: \"vulkan\" is not one of auto, software, gl"},
      {"volum = 50\n", "1: volum: not a setting of the game"},
      {"[keys]\nW = \"warp\"\n", "2: W: \"warp\" is not a PC key"},
      {"[keys]\nNoSuchKey = \"up\"\n", "2: NoSuchKey: \"NoSuchKey\" is not a key"},
      {"[gamepad]\nz = \"space\"\n", "2: z: \"z\" is not a controller button"},
      {"keys = 3\n", "1: keys: must be a [section]"},
      {"volume = = 3\n", "1: "},  // not TOML at all: the parser's own words
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    write_config(c.text);
    // A good --volume on the command line does not excuse a bad one in the file: volume = 150 is
    // still refused, although the option would replace it.
    const GameStart start = this->start({"--volume", "20"});
    EXPECT_FALSE(start.play);
    EXPECT_EQ(start.status, 2);
    EXPECT_EQ(start.error.find('\n'), std::string::npos);
    const std::string expected = "lunar-hopper: " + config_path() + ":" + c.message;
    EXPECT_EQ(start.error.rfind(expected, 0), 0u) << start.error;
  }
}

TEST_F(GameOptions, TheConfigRemapsKeysAndControllerButtons) {
  // Left Shift stands in quotes because a bare TOML key cannot contain a space. The value none
  // takes a key or button out of use.
  write_config(
      "[keys]\n\"Left Shift\" = \"space\"\nQ = \"none\"\n"
      "[gamepad]\nx = \"enter\"\nback = \"none\"\n");
  const GameStart start = this->start({});
  ASSERT_TRUE(start.play) << start.error;
  SDL_Keysym key{};
  key.scancode = SDL_SCANCODE_LSHIFT;
  EXPECT_EQ(start.settings.keys.press_of(key)->scan, kScanSpace);
  key.scancode = SDL_SCANCODE_Q;
  // No value at all, rather than a press with an empty code: the caller gets nothing to send for
  // this key.
  EXPECT_FALSE(start.settings.keys.press_of(key).has_value());
  key.scancode = SDL_SCANCODE_E;  // not remapped: itself
  EXPECT_EQ(start.settings.keys.press_of(key)->scan, us_key_typing('e')->scan);
  EXPECT_EQ(start.settings.gamepad.key_of(SDL_CONTROLLER_BUTTON_X)->scan, kScanEnter);
  EXPECT_FALSE(start.settings.gamepad.key_of(SDL_CONTROLLER_BUTTON_BACK).has_value());
  // The config changes the standard controller map button by button, so A, which it does not
  // mention, still gives the space key.
  EXPECT_EQ(start.settings.gamepad.key_of(SDL_CONTROLLER_BUTTON_A)->scan, kScanSpace);  // kept
}

// The manual page gives the options --help gives, no more and no fewer; each setting's
// paragraph names all its choices, and the config file's name of each is on the page.
TEST_F(GameOptions, TheManualPageDocumentsEverySetting) {
  // The path is a macro that the build has to define.
  std::ifstream file(LH_MANUAL_PAGE);
  ASSERT_TRUE(file) << LH_MANUAL_PAGE;
  // The extra parentheses around the first argument keep the line from being read as the
  // declaration of a function.
  std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // In the page's source a hyphen may be written as \-; turned into plain ones, the option names
  // can be compared with those in the help text.
  page = std::regex_replace(page, std::regex(R"(\\-)"), "-");
  const auto options_at = page.find(".SH OPTIONS");
  ASSERT_NE(options_at, std::string::npos);
  // From the OPTIONS heading to the next section heading. Were it the last section, the search
  // would give npos and substr would take the rest of the page.
  const std::string options =
      page.substr(options_at, page.find(".SH", options_at + 1) - options_at);

  const std::regex option_name("--[a-z0-9-]+");
  auto names_in = [&](const std::string& text) {
    std::set<std::string> names;
    // A default-constructed iterator marks the end of the matches. The set keeps each name once,
    // however often a text mentions it.
    for (std::sregex_iterator at(text.begin(), text.end(), option_name), end; at != end; ++at) {
      names.insert(at->str());
    }
    return names;
  };
  std::set<std::string> documented;
  std::istringstream lines(options);
  for (std::string line; std::getline(lines, line);) {
    // Only lines that begin with .B count, which includes .BR and .BI. An option mentioned in
    // running text is not thereby documented.
    if (line.starts_with(".B")) documented.merge(names_in(line));
  }
  // Comparing the sets finds a difference on either side: an option missing from the page as well
  // as one that the help does not give.
  EXPECT_EQ(documented, names_in(this->start({"--help"}).output));

  for (const Setting& setting : game_settings()) {
    SCOPED_TRACE(setting.option);
    // A space or newline must follow the name, so the heading of a longer option that starts with
    // the same letters does not match.
    const std::regex heading("\\n\\.B[IR]? " + std::string(setting.option) + "[ \\n]");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(options, found, heading)) << "no paragraph";
    const auto from = static_cast<std::size_t>(found.position(0));
    // The paragraph ends at the next .TP, so a choice named under another option does not count
    // for this one. In the last paragraph it runs to the end of the section.
    const std::string paragraph = options.substr(from, options.find(".TP", from) - from);
    for (const SettingChoice& choice : setting.choices) {
      EXPECT_NE(paragraph.find(choice.name), std::string::npos) << choice.name;
    }
    // A setting without a config name has an empty key. It is passed over, since a search for an
    // empty text succeeds everywhere and would prove nothing.
    if (!setting.key.empty()) {
      EXPECT_NE(page.find(setting.key), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace lh
