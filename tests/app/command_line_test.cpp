// The game's command line as a plain function: what each argument list starts with, or what it
// answers, on which stream, with which exit status.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* USAGE =
    "usage: ironflag [--vsync | --no-vsync] [--record-demo FILE | --play-demo FILE]\n"
    "                [--help] [--version]\n";
constexpr const char* CONTROLS =
    "keys (controller): arrows steer (d-pad, left stick), Space fires (A), Escape pauses and\n"
    "resumes (Start), F5 starts level 0 (Back), F11 full screen (right shoulder); on the menus\n"
    "the arrows move between the buttons and Return or Space presses one (A)\n"
    "--record-demo FILE writes the game as you play it to FILE; --play-demo FILE shows it again\n"
    "(Escape ends it, F11 full screen); ironflag-replay FILE checks it on a virtual clock\n";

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

// A demo option takes the next argument as its file, whatever it looks like; the two exclude
// each other, and one without its file is refused rather than read as no demo.
TEST(CommandLine, DemoOptionsTakeTheirFile) {
  struct Case {
    std::vector<const char*> arguments;
    int exitCode;  // -1: starts
    std::string record, play, firstLine;
  };
  const Case cases[] = {
      {{"--record-demo", "a.demo"}, -1, "a.demo", "", ""},
      {{"--play-demo", "--vsync"}, -1, "", "--vsync", ""},
      {{"--vsync", "--record-demo", "b", "--no-vsync"}, -1, "b", "", ""},
      {{"--record-demo"}, 2, "", "", "ironflag: --record-demo needs a FILE"},
      {{"--play-demo", ""}, 2, "", "", "ironflag: --play-demo needs a FILE"},
      {{"--record-demo", "a", "--play-demo", "b"},
       2,
       "",
       "",
       "ironflag: --record-demo and --play-demo exclude each other"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.arguments.size() > 1 ? test.arguments[1] : test.arguments[0]);
    CommandLine line = parse(test.arguments);
    EXPECT_EQ(line.exits, test.exitCode >= 0);
    if (test.exitCode >= 0) {
      EXPECT_EQ(line.exitCode, test.exitCode);
      EXPECT_TRUE(line.onStandardError);
      EXPECT_EQ(line.text, test.firstLine + "\n" + USAGE);
    } else {
      EXPECT_EQ(line.recordDemo, test.record);
      EXPECT_EQ(line.playDemo, test.play);
    }
  }
}

}  // namespace
