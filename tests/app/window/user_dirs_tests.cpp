// The player's folders: the config file and the pictures folder follow the XDG
// conventions, falling back to the home folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/window/user_dirs.h"

namespace lh {
namespace {

EnvironmentLookup environment_of(std::map<std::string, std::string> variables) {
  return [variables](std::string_view name) -> std::optional<std::string> {
    const auto found = variables.find(std::string(name));
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

TEST(UserDirs, TheConfigFileFollowsXdgConfigHomeElseTheHomeFolder) {
  EXPECT_EQ(default_config_path(environment_of({{"HOME", "/home/p"}})),
            "/home/p/.config/lunar-hopper/config");
  EXPECT_EQ(default_config_path(environment_of({{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", "/c"}})),
            "/c/lunar-hopper/config");
  // A relative XDG_CONFIG_HOME is to be ignored, as the convention says.
  EXPECT_EQ(default_config_path(environment_of({{"HOME", "/home/p"}, {"XDG_CONFIG_HOME", "c"}})),
            "/home/p/.config/lunar-hopper/config");
  EXPECT_EQ(default_config_path(environment_of({})), std::nullopt);
}

TEST(UserDirs, PicturesFromUserDirsElsePicturesInTheHomeFolder) {
  const auto home =
      std::filesystem::temp_directory_path() / ("lh-user-dirs-" + std::to_string(::getpid()));
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home / ".config");
  const auto environment = environment_of({{"HOME", home.string()}});
  EXPECT_EQ(pictures_folder(environment), home.string() + "/Pictures");

  std::ofstream(home / ".config/user-dirs.dirs")
      << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(pictures_folder(environment), home.string() + "/Bilder");
  std::ofstream(home / ".config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"/srv/shots\"\n";
  EXPECT_EQ(pictures_folder(environment), "/srv/shots");
  EXPECT_EQ(pictures_folder(environment_of({})), std::nullopt);
  // A pipe in its place would hold the screenshot for ever: the usual folder instead.
  std::filesystem::remove(home / ".config/user-dirs.dirs");
  ASSERT_EQ(::mkfifo((home / ".config/user-dirs.dirs").c_str(), 0600), 0);
  EXPECT_EQ(pictures_folder(environment), home.string() + "/Pictures");
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace lh
