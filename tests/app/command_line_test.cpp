// The game's command line as a plain function: what each argument list starts with, or what it
// answers, on which stream, with which exit status.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* USAGE =
    "usage: ironflag [--vsync | --no-vsync] [--windowed | --fullscreen] [--no-settings]\n"
    "                [--help] [--version]\n";
constexpr const char* CONTROLS =
    "keys (controller): arrows steer (d-pad, left stick), Space fires (A), Escape pauses and\n"
    "resumes (Start), F5 starts level 0 (Back), F11 full screen (right shoulder); on the menus\n"
    "the arrows move between the buttons and Return or Space presses one (A); - and = lower and\n"
    "raise the volume (left shoulder, left trigger), M mutes and unmutes\n"
    "settings: $XDG_CONFIG_HOME/ironflag/settings.ini (~/.config/ironflag/settings.ini), kept\n"
    "when the game closes; the options above win over it for one run\n";

CommandLine parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "/usr/games/ironflag");
  return parseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

TEST(CommandLine, StartsOrAnswers) {
  const std::string version = std::string("ironflag ") + ironflagVersion() + "\n";
  struct Case {
    std::vector<const char*> arguments;
    bool exits;
    int exitCode;
    bool onStandardError;
    std::string text;
    int swapInterval;
  };
  const int driver = SWAP_INTERVAL_DRIVER_DEFAULT;
  const Case cases[] = {
      {{}, false, 0, false, "", driver},
      {{"--vsync"}, false, 0, false, "", 1},
      {{"--no-vsync"}, false, 0, false, "", 0},
      {{"--vsync", "--no-vsync"}, false, 0, false, "", 0},
      {{"--no-vsync", "--vsync"}, false, 0, false, "", 1},
      {{"--help"}, true, 0, false, std::string(USAGE) + CONTROLS, driver},
      {{"--version"}, true, 0, false, version, driver},
      {{"--vsync", "--version", "--bogus"}, true, 0, false, version, driver},
      {{"--bogus"},
       true,
       2,
       true,
       std::string("ironflag: unknown option '--bogus'\n") + USAGE,
       driver},
      {{"-h"}, true, 2, true, std::string("ironflag: unknown option '-h'\n") + USAGE, driver},
      {{"--vsync=1"},
       true,
       2,
       true,
       std::string("ironflag: unknown option '--vsync=1'\n") + USAGE,
       driver},
      {{"level2"},
       true,
       2,
       true,
       std::string("ironflag: unexpected argument 'level2'\n") + USAGE,
       driver},
      {{""}, true, 2, true, std::string("ironflag: unexpected argument ''\n") + USAGE, driver},
  };
  for (const Case& test : cases) {
    std::string label;
    for (const char* argument : test.arguments) label += std::string(" '") + argument + "'";
    SCOPED_TRACE(label);
    CommandLine line = parse(test.arguments);
    EXPECT_EQ(line.exits, test.exits);
    EXPECT_EQ(line.exitCode, test.exitCode);
    EXPECT_EQ(line.onStandardError, test.onStandardError);
    EXPECT_EQ(line.text, test.text);
    EXPECT_EQ(line.swapInterval, test.swapInterval);
  }
}

// What the command line asks over the settings file: given or not, the last one counting.
TEST(CommandLine, OptionsOverTheSettingsFile) {
  struct Case {
    std::vector<const char*> arguments;
    bool swapIntervalGiven;
    int fullscreen;
    bool noSettings;
  };
  const Case cases[] = {
      {{}, false, -1, false},
      {{"--no-vsync"}, true, -1, false},
      {{"--fullscreen"}, false, 1, false},
      {{"--fullscreen", "--windowed"}, false, 0, false},
      {{"--windowed", "--fullscreen", "--vsync"}, true, 1, false},
      {{"--no-settings"}, false, -1, true},
  };
  for (const Case& test : cases) {
    std::string label;
    for (const char* argument : test.arguments) label += std::string(" ") + argument;
    SCOPED_TRACE(label);
    CommandLine line = parse(test.arguments);
    EXPECT_FALSE(line.exits);
    EXPECT_EQ(line.swapIntervalGiven, test.swapIntervalGiven);
    EXPECT_EQ(line.fullscreen, test.fullscreen);
    EXPECT_EQ(line.noSettings, test.noSettings);
  }
}

}  // namespace
