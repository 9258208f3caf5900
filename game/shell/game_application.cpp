// The game as an application of the shell.
#include "game/shell/game_application.h"

#include "base/json_writer.h"
#include "game/shell/game_dump.h"
#include "game/shell/game_hash.h"
#include "game/shell/setup.h"
#include "game/world/level_checks.h"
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

zoApplication makeGameApplication() {
  zoApplication game = {setUpGame, tearDownGame, writeGameAndUIDump, IRONFLAG_APP_ID,
                        gameStateHash};
  game.levelGeneration = playerLevelGeneration;
  game.levelFile = playerLevelFile;
  game.useLevel = usePlayerLevel;
  return game;
}

}  // namespace

const zoApplication gGameApplication = makeGameApplication();
