// The game in the browser. The page starts it with no argument (the game, settings kept in the
// browser), with --level FILE (a level of the player's, already in the page's file system) or
// with --replay SCRIPT (the replay page: the script on the virtual clock, lines to the console).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/replay/replay_run_web.h"
#include "app/settings_session.h"
#include "app/web_run.h"
#include "game/shell/game_application.h"
#include "game/world/level_checks.h"

namespace {

// The page shows that the game has ended (its Quit button, or a level it could not play).
void gameEnded(int status) {
  std::printf("exit %d\n", status);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const char* script = nullptr;
  const char* levelPath = nullptr;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--replay") == 0) script = argv[i + 1];
    if (std::strcmp(argv[i], "--level") == 0) levelPath = argv[i + 1];
  }
  if (levelPath != nullptr) {
    static kaLevelData level;
    std::string message;
    if (!readPlayableLevel("ironflag", levelPath, level, message)) {
      std::fputs(message.c_str(), stderr);
      gameEnded(2);
      return 2;
    }
    setCustomLevel(level, levelFileName(levelPath));
  }
  if (script != nullptr) {
    runReplayInBrowser(script, gGameApplication);
    return 0;
  }
  // The page mounts the browser's storage (IndexedDB) at XDG_CONFIG_HOME before main runs.
  SettingsRequest settings;
  settings.path = settingsPath();
  settings.announceNoPath = true;
  useSettings(settings);
  runOnBrowserPlatform(gGameApplication, gameEnded);
  return 0;
}
