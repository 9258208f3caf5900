// The game's command line as a plain function: what each argument list starts with, or what it
// answers, on which stream, with which exit status.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* USAGE =
    "usage: ironflag [--vsync | --no-vsync] [--max-fps N] [--help] [--version]\n";
constexpr const char* CAP_RANGE =
    "ironflag: --max-fps takes a whole number of frames a second from 0 (no cap) to 1000";
constexpr const char* CONTROLS =
    "keys (controller): arrows steer (d-pad, left stick), Space fires (A), Escape pauses and\n"
    "resumes (Start), F5 starts level 0 (Back), F11 full screen (right shoulder); on the menus\n"
    "the arrows move between the buttons and Return or Space presses one (A)\n";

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
    int maxFps = 0;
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
      // The frame cap: the last one counts, 0 lifts it, the limit is the largest.
      {{"--max-fps", "60"}, false, 0, false, "", driver, 60},
      {{"--max-fps", "30", "--vsync", "--max-fps", "1000"}, false, 0, false, "", 1, 1000},
      {{"--max-fps", "60", "--max-fps", "0"}, false, 0, false, "", driver, 0},
      {{"--max-fps"}, true, 2, true, std::string(CAP_RANGE) + "\n" + USAGE, driver},
      {{"--max-fps", "1001"},
       true,
       2,
       true,
       std::string(CAP_RANGE) + ", not '1001'\n" + USAGE,
       driver},
      {{"--max-fps", "99999999999999999999"},
       true,
       2,
       true,
       std::string(CAP_RANGE) + ", not '99999999999999999999'\n" + USAGE,
       driver},
      {{"--max-fps", "-1"}, true, 2, true, std::string(CAP_RANGE) + ", not '-1'\n" + USAGE, driver},
      {{"--max-fps", "60fps"},
       true,
       2,
       true,
       std::string(CAP_RANGE) + ", not '60fps'\n" + USAGE,
       driver},
      {{"--max-fps", ""}, true, 2, true, std::string(CAP_RANGE) + ", not ''\n" + USAGE, driver},
      {{"--max-fps=60"},
       true,
       2,
       true,
       std::string("ironflag: unknown option '--max-fps=60'\n") + USAGE,
       driver},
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
    EXPECT_EQ(line.maxFps, test.maxFps);
  }
}

}  // namespace
