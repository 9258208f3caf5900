// Starting or restarting a level: reserve tanks, stage bookkeeping, starting spots, the map, the
// band, the music and the switch to the field's intro. What a running game has in motion (a
// destroyed tank's wait, a stage scroll, fading effects) is left to carry on.
#include "game/world/level_start.h"

#include "game/world/assets.h"
#include "game/world/bullet.h"
#include "game/world/enemy.h"
#include "game/world/level_map.h"
#include "game/world/objects.h"
#include "game/world/play_state.h"

constexpr int NEW_GAME_LIVES = 4;
constexpr int LEVEL_BONUS_LIVES = 2;

struct kaEnemyStart {
  float x, y;
  int32_t type;
  int32_t health;
};

namespace {

const kaEnemyStart ENEMY_STARTS[ENEMY_COUNT] = {
    {15.0f, 27.0f, ENEMY_SLOW, 3},
    {3.0f, 27.0f, ENEMY_FAST, 1},
    {27.0f, 27.0f, ENEMY_FAST, 1},
};

void placeEnemies() {
  for (int i = 0; i < ENEMY_COUNT; ++i) {
    kaTank* enemy = gEnemies[i];
    const kaEnemyStart& start = ENEMY_STARTS[i];
    setPosition(enemy, start.x, start.y);
    enemy->enemyType = start.type;
    enemy->cell = gAtlas[16 + start.type];
    enemy->health = start.health;
    enemy->spawnMarkShown = 0;
    enemy->faceX = 0;
    enemy->faceY = -1;
  }
}

}  // namespace

void startLevel(int n) {
  gLives = n == 0 ? NEW_GAME_LIVES : gLives + LEVEL_BONUS_LIVES;
  gLevel = n;
  gStage = 0;
  gGenCountdown = 1;
  removeKind(gObjects, KIND_BULLET);
  placeEnemies();
  // Written directly, so the player's first move may leave track marks.
  gPlayer->x = 12.0f;
  gPlayer->y = 3.0f;
  gPlayer->faceX = 0;
  gPlayer->faceY = 1;
  gFlag->x = 15.0f;
  gFlag->y = 3.0f;
  loadLevelMap(n);
  gBandBottom = 2.0f;
  gBandTop = 26.0f;
  startMusic();
  setScreen(SCREEN_FIELD);
  setPlayState(STATE_INTRO);
}
