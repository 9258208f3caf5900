// ironflag: the game on the desktop.
#include <cstdio>

#include "app/command_line.h"
#include "app/desktop_run.h"
#include "app/window.h"
#include "game/shell/game_application.h"
#include "game/world/level_checks.h"

int main(int argc, char** argv) {
  const CommandLine options = parseCommandLine(argc, argv);
  if (options.exits) {
    std::fputs(options.text.c_str(), options.onStandardError ? stderr : stdout);
    return options.exitCode;
  }
  gSwapIntervalRequest = options.swapInterval;
  if (!options.levelPath.empty()) {
    // Read and checked before a window opens: a level that cannot be played is refused here.
    static kaLevelData level;
    std::string message;
    if (!readPlayableLevel("ironflag", options.levelPath.c_str(), level, message)) {
      std::fputs(message.c_str(), stderr);
      return 2;
    }
    setCustomLevel(level);
  }
  return runOnDesktop(gGameApplication);
}
