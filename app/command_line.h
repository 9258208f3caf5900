// The game's command line: what to start with, or an answer to print and the exit status.
#pragma once

#include <string>

#include "app/window.h"

struct CommandLine {
  bool exits = false;  // print text and end with exitCode instead of starting the game
  int exitCode = 0;
  bool onStandardError = false;
  std::string text;  // whole lines, ends included
  int swapInterval = SWAP_INTERVAL_DRIVER_DEFAULT;
  bool swapIntervalGiven = false;  // --vsync or --no-vsync: over the settings file
  int fullscreen = -1;             // 0 --windowed, 1 --fullscreen, -1 the settings file's
  bool noSettings = false;         // --no-settings: the defaults, and nothing written
  std::string recordDemo;  // --record-demo FILE: write the session to FILE
  std::string playDemo;    // --play-demo FILE: show FILE instead of playing
};

// The version of the game and its tools, as CMake's project names it.
const char* ironflagVersion();

// Reads the options: the first of --help (or -h) and --version answers, the last of --vsync and
// --no-vsync counts, and so does the last of --windowed and --fullscreen; --record-demo and
// --play-demo take a file each and exclude each other; anything else, or an option without its
// file, is a usage error (exit status 2) whatever else is given.
CommandLine parseCommandLine(int argc, const char* const* argv);
