// The game's one-time start-up: assets, the five persistent objects, the menus, and the
// handlers.
#include "game/shell/setup.h"

#include "app/main_loop.h"
#include "game/shell/keys.h"
#include "game/shell/menus.h"
#include "game/world/assets.h"
#include "game/world/game_frame.h"
#include "game/world/objects.h"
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

void createPersistentObjects() {
  gPlayer = createTank(5.0f, 3.0f, 0, 12.0f);
  const float enemyColumns[ENEMY_COUNT] = {15.0f, 3.0f, 27.0f};
  for (int i = 0; i < ENEMY_COUNT; ++i)
    gEnemies[i] = createTank(enemyColumns[i], 27.0f, 1, enemyColumns[i]);

  gFlag = new kaFlag;
  gFlag->x = 15.0f;
  gFlag->y = 3.0f;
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
