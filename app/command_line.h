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
  std::string levelPath;  // --level FILE: a player's level instead of the shipped ones
};

// The version of the game and its tools, as CMake's project names it.
const char* ironflagVersion();

// Reads the options in order: --help and --version answer at once, the last of --vsync and
// --no-vsync counts, --level takes the next argument as its file (the last one counts), anything
// else is a usage error (exit status 2).
CommandLine parseCommandLine(int argc, const char* const* argv);
