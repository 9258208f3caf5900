// ironflag: the game on the desktop.
#include <cstdio>
#include <cstdlib>

#include "app/command_line.h"
#include "app/desktop_run.h"
#include "app/settings_session.h"
#include "game/shell/game_application.h"

int main(int argc, char** argv) {
  const CommandLine options = parseCommandLine(argc, argv);
  if (options.exits) {
    std::fputs(options.text.c_str(), options.onStandardError ? stderr : stdout);
    return options.exitCode;
  }
  SettingsRequest settings;
  if (!options.noSettings) {
    settings.path = settingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    settings.announceNoPath = true;
  }
  settings.fullscreen = options.fullscreen;
  if (options.swapIntervalGiven) settings.swapInterval = options.swapInterval;
  useSettings(settings);
  return runOnDesktop(gGameApplication);
}
