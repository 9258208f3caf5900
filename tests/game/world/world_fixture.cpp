/*
 * Builds the state a world test starts from and the helpers that fill and inspect it. SetUp
 * empties the object lists first, then rewrites the map and the globals the tests rely on. Tests
 * add tanks through addTank, and playsSince lists the sounds logged from a remembered position
 * onwards.
 */
#include "tests/game/world/world_fixture.h"

#include <cstring>

#include "app/input.h"
#include "app/main_loop.h"
#include "game/world/assets.h"
#include "game/world/bullet.h"
#include "game/world/level_map.h"
#include "game/world/play_state.h"

void createTestSounds() {
  // One sound stands for the whole set: once gSndShoot is there, later suites skip the load.
  if (!gSndShoot) loadGameSounds();
}

std::vector<std::string> playsSince(int mark) {
  std::vector<std::string> files;
  for (int i = mark; i < soundPlayCount(); ++i) files.push_back(soundPlayAt(i).file);
  return files;
}

void clearWorldLists() {
  destroyAllObjects();
  for (kaObjectList* list : {&gEffects, &gTitleSprites}) {
    while (list->count > 0) list->removeAt(list->count - 1);
  }
}

kaTank* addTank(float x, float y, int isEnemy) {
  kaTank* tank = new kaTank;
  tank->isEnemy = isEnemy;
  setPosition(tank, x, y);
  gObjects.append(tank);
  return tank;
}

void addPersistentObjects() {
  gPlayer = addTank(12, 3, 0);
  gPlayer->faceX = 0;
  gPlayer->faceY = 1;
  const float spawnX[ENEMY_COUNT] = {15, 3, 27};
  for (int i = 0; i < ENEMY_COUNT; ++i) {
    gEnemies[i] = addTank(spawnX[i], 27, 1);
    gEnemies[i]->spawnX = spawnX[i];
    gEnemies[i]->faceX = 0;
    gEnemies[i]->faceY = -1;
  }
  gFlag = new kaFlag;
  gFlag->kind = KIND_FLAG;
  gFlag->width = gFlag->height = 2;
  gFlag->x = 15;
  gFlag->y = 3;
  gObjects.append(gFlag);
}

void WorldTest::SetUp() {
  clearWorldLists();
  kaLevelData bare;
  resetLevelMap(bare);
  // The length is that of gMap, so bare.cells must be at least as large.
  std::memcpy(gMap, bare.cells, sizeof gMap);
  gBandBottom = 2.0f;
  gBandTop = 26.0f;
  gTimeMs = 10000;
  gFrameMs = 10;
  clearKeys();
  gScreen = SCREEN_FIELD;
  gPlayState = STATE_PLAYING;
  gStateProgress = 0;
  gStage = 0;
  gScrolling = 0;
  gScrollProgress = 0;
  gLives = 3;
  gGenCountdown = 1;
  // Read last, so a play logged during setup would fall before the mark.
  playMark = soundPlayCount();
}
