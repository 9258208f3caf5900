// The game as an application of the shell.
#include "game/shell/game_application.h"

#include <cstdio>

#include "base/json_writer.h"
#include "game/shell/game_dump.h"
#include "game/shell/game_hash.h"
#include "game/shell/setup.h"
#include "game/world/level_checks.h"
#include "game/world/level_files.h"
#include "game/world/level_map.h"
#include "game/world/objects.h"
#include "game/world/player_level.h"
#include "ui/ui.h"
#include "ui/ui_dump.h"

namespace {

void setUpGame() {
  initUI();  // first, so the toolkit's handlers run before the game's on every signal
  setupGame();
}

void tearDownGame() {
  destroyAllObjects();
  shutdownUI();
}

void writeGameAndUIDump(JsonWriter& writer) {
  writeGameDump(writer);
  writeUIDump(writer);
}

uint32_t playerLevelGeneration() {
  return customLevelGeneration();
}

// The level as the game's own level file: what the reader and the checks take back unchanged.
void playerLevelFile(std::string& name, std::string& bytes) {
  static kaLevelPicture picture;  // large: kept out of the stack
  levelPictureFromData(customLevel(), picture);
  std::vector<uint8_t> file;
  encodeLevelBmp(picture, file);
  name = customLevelName();
  bytes.assign(file.begin(), file.end());
}

// Every failed check, on one line.
bool usePlayerLevel(const std::string& name, const std::string& bytes, std::string& why) {
  static kaLevelData level;  // large: kept out of the stack
  std::string message;
  if (decodePlayableLevel("", name.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()),
                          bytes.size(), level, message)) {
    setCustomLevel(level, name.c_str());
    return true;
  }
  const std::string prefix = ": " + name + ": ";
  why.clear();
  for (size_t at = 0; at < message.size();) {
    size_t end = message.find('\n', at);
    if (end == std::string::npos) end = message.size();
    std::string line = message.substr(at, end - at);
    if (line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
    why += (why.empty() ? "" : "; ") + line;
    at = end + 1;
  }
  return false;
}

void shownLevelsMenu(zoLevelsMenu& menu) {
  const kaLevelsMenuView& view = levelsMenuShown();
  menu.button = view.button;
  menu.names.clear();
  menu.problems.clear();
  for (int i = 0; i < view.list.count; ++i) {
    menu.names.push_back(view.list.entries[i].name);
    menu.problems.push_back(view.list.entries[i].problem);
  }
}

// The entries past the menu's capacity, and the bytes of a name or reason past an entry's, are
// left out, as the folder's list leaves them out.
void useGivenLevelsMenu(const zoLevelsMenu& menu) {
  static kaLevelsMenuView view;  // large: kept out of the stack
  view.button = menu.button;
  view.list.count = 0;
  view.list.more = 0;
  for (size_t i = 0; i < menu.names.size() && view.list.count < LEVEL_LIST_CAPACITY; ++i) {
    kaLevelEntry& entry = view.list.entries[view.list.count++];
    std::snprintf(entry.name, sizeof entry.name, "%s", menu.names[i].c_str());
    std::snprintf(entry.problem, sizeof entry.problem, "%s",
                  i < menu.problems.size() ? menu.problems[i].c_str() : "");
  }
  giveLevelsMenu(view);
}

zoApplication makeGameApplication() {
  zoApplication game = {setUpGame, tearDownGame, writeGameAndUIDump, IRONFLAG_APP_ID,
                        gameStateHash};
  game.levelGeneration = playerLevelGeneration;
  game.levelFile = playerLevelFile;
  game.useLevel = usePlayerLevel;
  game.levelsMenuGeneration = levelsMenuGeneration;
  game.levelsMenu = shownLevelsMenu;
  game.useLevelsMenu = useGivenLevelsMenu;
  return game;
}

}  // namespace

const zoApplication gGameApplication = makeGameApplication();
