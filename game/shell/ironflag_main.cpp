// ironflag: the game on the desktop.
#include <cstdio>

#include "app/command_line.h"
#include "app/desktop_run.h"
#include "app/main_loop.h"
#include "app/window.h"
#include "game/shell/game_application.h"

int main(int argc, char** argv) {
  const CommandLine options = parseCommandLine(argc, argv);
  if (options.exits) {
    std::fputs(options.text.c_str(), options.onStandardError ? stderr : stdout);
    return options.exitCode;
  }
  gSwapIntervalRequest = options.swapInterval;
  gMaxFps = options.maxFps;
  return runOnDesktop(gGameApplication);
}
