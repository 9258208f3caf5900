// ironflag: the game on the desktop; it can also record what is played, and show it again.
#include <cstdio>

#include "app/command_line.h"
#include "app/desktop_run.h"
#include "app/main_loop.h"
#include "app/replay/demo_run.h"
#include "app/settings_session.h"
#include "app/window.h"
#include "base/system.h"
#include "game/shell/game_application.h"
#include "game/world/level_files.h"

namespace {

int runGame(int argc, char** argv) {
  const CommandLine options = parseCommandLine(argc, argv);
  if (options.exits) {
    std::fputs(options.text.c_str(), options.onStandardError ? stderr : stdout);
    return options.exitCode;
  }
  // A demo starts from the defaults and keeps no settings: what the game does with its window at
  // start-up must be what a scripted run of the demo does.
  gSwapIntervalRequest = options.swapInterval;
  gMaxFps = options.maxFps;
  if (!options.levelPath.empty()) {
    // Found, read and checked before a window opens: a level that cannot be played is refused
    // here.
    std::string message;
    if (!playPlayerLevel("ironflag", options.levelPath.c_str(), message)) {
      std::fputs(message.c_str(), stderr);
      return 2;
    }
  }
  if (!options.playDemo.empty()) return runPlayingDemo(options.playDemo.c_str(), gGameApplication);
  if (!options.recordDemo.empty()) {
    return runRecordingDemo(options.recordDemo.c_str(), gGameApplication);
  }
  SettingsRequest settings;
  if (!options.noSettings) {
    settings.path = settingsPath();
    settings.announceNoPath = true;
  }
  settings.fullscreen = options.fullscreen;
  if (options.swapIntervalGiven) settings.swapInterval = options.swapInterval;
  if (options.maxFpsGiven) settings.maxFps = options.maxFps;
  useSettings(settings);
  return runOnDesktop(gGameApplication);
}

}  // namespace

int main(int argc, char** argv) {
  startErrorLines("ironflag");
  return endProgram(runGame(argc, argv));
}
