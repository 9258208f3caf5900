// The game's one-time start-up: assets, the five persistent objects, the menus, and the
// handlers.
#include "game/shell/setup.h"

#include "app/main_loop.h"
#include "game/shell/keys.h"
#include "game/shell/menus.h"
#include "game/world/assets.h"
#include "game/world/game_frame.h"
#include "game/world/level_start.h"
#include "game/world/objects.h"
#include "game/world/tank.h"
#include "signals/signals.h"

namespace {

kaTank* createTank(float x, float y, int32_t isEnemy, float spawnX) {
  kaTank* tank = new kaTank;
  setPosition(tank, x, y);
  tank->isEnemy = isEnemy;
  tank->spawnX = spawnX;
  gObjects.append(tank);
  return tank;
}

// Where the player's tank stands until the first level start puts it at PLAYER_START_X.
constexpr float PLAYER_CREATED_X = 5.0f;

// The places are the level start's: every level start puts the objects there again.
void createPersistentObjects() {
  gPlayer = createTank(PLAYER_CREATED_X, PLAYER_RETURN_ROW, 0, PLAYER_START_X);
  for (int i = 0; i < ENEMY_COUNT; ++i) {
    gEnemies[i] = createTank(ENEMY_START_COLUMNS[i], ENEMY_RETURN_ROW, 1, ENEMY_START_COLUMNS[i]);
  }

  gFlag = new kaFlag;
  gFlag->x = FLAG_START_X;
  gFlag->y = FLAG_START_ROW;
  gFlag->kind = KIND_FLAG;
  gFlag->width = gFlag->height = 2.0f;
  gFlag->cell = gCellFlag;
  gObjects.append(gFlag);
}

}  // namespace

void setupGame() {
  loadGameAssets();
  createPersistentObjects();
  loadButtonTexture();
  buildMenus();
  // Connected after the toolkit's own handlers, so the toolkit sees every event first.
  gFrameSignal.connect(renderFrame);
  gFrameClearWaits = true;  // renderFrame settles the colour clear before it draws
  gKeyDownSignal.connect(onGameKeyDown);
  gKeyUpSignal.connect(onGameKeyUp);
  gResizeSignal.connect(onGameResize);
}
