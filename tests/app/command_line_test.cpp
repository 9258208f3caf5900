// The game's command line as a plain function: what each argument list starts with, or what it
// answers, on which stream, with which exit status.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* USAGE =
    "usage: ironflag [--vsync | --no-vsync] [--windowed | --fullscreen] [--no-settings]\n"
    "                [--max-fps N] [--record-demo FILE | --play-demo FILE] [--level FILE]\n"
    "                [-h | --help] [--version]\n";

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
      {{"--version"}, true, 0, false, version, driver},
      {{"--vsync", "--version"}, true, 0, false, version, driver},
      {{"--version", "--help"}, true, 0, false, version, driver},
      // Anything unknown is an error, wherever it stands.
      {{"--version", "extra"},
       true,
       2,
       true,
       std::string("ironflag: unexpected argument 'extra'\n") + USAGE,
       driver},
      {{"--help", "--bogus"},
       true,
       2,
       true,
       std::string("ironflag: unknown option '--bogus'\n") + USAGE,
       driver},
      {{"--bogus"},
       true,
       2,
       true,
       std::string("ironflag: unknown option '--bogus'\n") + USAGE,
       driver},
      {{"-H"}, true, 2, true, std::string("ironflag: unknown option '-H'\n") + USAGE, driver},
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

// -h is --help; the help starts with the usage and names every key the game answers to (a
// key followed by a space, so that F11 does not stand in for F1).
TEST(CommandLine, HelpNamesEveryKey) {
  for (const char* flag : {"--help", "-h"}) {
    SCOPED_TRACE(flag);
    CommandLine line = parse({"--no-vsync", flag});
    EXPECT_TRUE(line.exits);
    EXPECT_EQ(line.exitCode, 0);
    EXPECT_FALSE(line.onStandardError);
    EXPECT_EQ(line.text.rfind(USAGE, 0), 0u) << line.text;
    for (const char* key :
         {"arrows", "Space", "Escape", "Return", "F1 ", "F5 ", "F6 ", "F11 ", "- ", "= ", "M "}) {
      EXPECT_NE(line.text.find(key), std::string::npos) << key << " missing from\n" << line.text;
    }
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

// --level takes the next argument whatever it looks like, so a file may be named "-x.bmp".
TEST(CommandLine, LevelTakesTheNextArgument) {
  const struct {
    std::vector<const char*> arguments;
    bool exits;
    std::string levelPath;
  } cases[] = {
      {{"--level", "mine.bmp"}, false, "mine.bmp"},
      {{"--level", "a.bmp", "--vsync", "--level", "-b.bmp"}, false, "-b.bmp"},
      {{"--level"}, true, ""},
      {{"--vsync", "--level", ""}, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.size());
    const CommandLine line = parse(c.arguments);
    EXPECT_EQ(line.exits, c.exits);
    EXPECT_EQ(line.levelPath, c.levelPath);
    if (c.exits) {
      EXPECT_EQ(line.exitCode, 2);
      EXPECT_EQ(line.text, std::string("ironflag: --level needs a FILE\n") + USAGE);
    }
  }
}

// The frame cap: the last one counts, 0 lifts it, 1000 is the largest; anything but whole
// digits in that range is refused with the range named.
TEST(CommandLine, FrameCap) {
  const std::string range =
      "ironflag: --max-fps takes a whole number of frames a second from 0 (no cap) to 1000";
  struct Case {
    std::vector<const char*> arguments;
    int maxFps;
    bool given;
    std::string error;  // "": starts
  };
  const Case cases[] = {
      {{}, 0, false, ""},
      {{"--max-fps", "60"}, 60, true, ""},
      {{"--max-fps", "30", "--vsync", "--max-fps", "1000"}, 1000, true, ""},
      {{"--max-fps", "60", "--max-fps", "0"}, 0, true, ""},
      {{"--max-fps"}, 0, false, range},
      {{"--max-fps", "1001"}, 0, false, range + ", not '1001'"},
      {{"--max-fps", "99999999999999999999"}, 0, false, range + ", not '99999999999999999999'"},
      {{"--max-fps", "-1"}, 0, false, range + ", not '-1'"},
      {{"--max-fps", "60fps"}, 0, false, range + ", not '60fps'"},
      {{"--max-fps", ""}, 0, false, range + ", not ''"},
      {{"--max-fps", "60", "--version", "--max-fps", "x"}, 0, false, range + ", not 'x'"},
      {{"--max-fps=60"}, 0, false, "ironflag: unknown option '--max-fps=60'"},
  };
  for (const Case& test : cases) {
    std::string label;
    for (const char* argument : test.arguments) label += std::string(" '") + argument + "'";
    SCOPED_TRACE(label);
    CommandLine line = parse(test.arguments);
    EXPECT_EQ(line.exits, !test.error.empty());
    if (line.exits) {
      EXPECT_EQ(line.exitCode, 2);
      EXPECT_TRUE(line.onStandardError);
      EXPECT_EQ(line.text, test.error + "\n" + USAGE);
    } else {
      EXPECT_EQ(line.maxFps, test.maxFps);
      EXPECT_EQ(line.maxFpsGiven, test.given);
    }
  }
}

}  // namespace
