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
  int maxFps = 0;  // the player's frame cap; 0: none
};

// The version of the game and its tools, as CMake's project names it.
const char* ironflagVersion();

// Reads the options in order: --help and --version answer at once, the last of --vsync and
// --no-vsync counts, as does the last --max-fps N (N from 0, no cap, to MAX_FPS_LIMIT); anything
// else is a usage error (exit status 2).
CommandLine parseCommandLine(int argc, const char* const* argv);
