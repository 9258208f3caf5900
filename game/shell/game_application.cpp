// The game as an application of the shell.
#include "game/shell/game_application.h"

#include "base/json_writer.h"
#include "game/shell/game_dump.h"
#include "game/shell/game_hash.h"
#include "game/shell/setup.h"
#include "game/world/objects.h"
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

}  // namespace

const zoApplication gGameApplication = {setUpGame, tearDownGame, writeGameAndUIDump,
                                        IRONFLAG_APP_ID, gameStateHash};
