// ironflag: the game on the desktop; it can also record what is played, and show it again.
#include <cstdio>

#include "app/command_line.h"
#include "app/desktop_run.h"
#include "app/replay/demo_run.h"
#include "app/window.h"
#include "game/shell/game_application.h"

int main(int argc, char** argv) {
  const CommandLine options = parseCommandLine(argc, argv);
  if (options.exits) {
    std::fputs(options.text.c_str(), options.onStandardError ? stderr : stdout);
    return options.exitCode;
  }
  gSwapIntervalRequest = options.swapInterval;
  if (!options.playDemo.empty()) return runPlayingDemo(options.playDemo.c_str(), gGameApplication);
  if (!options.recordDemo.empty()) {
    return runRecordingDemo(options.recordDemo.c_str(), gGameApplication);
  }
  return runOnDesktop(gGameApplication);
}
