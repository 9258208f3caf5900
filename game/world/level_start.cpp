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
#include "game/world/tank.h"

constexpr int NEW_GAME_LIVES = 4;
constexpr int LEVEL_BONUS_LIVES = 2;

struct kaEnemyStart {
  int32_t type;
  int32_t health;
};

namespace {

const kaEnemyStart ENEMY_STARTS[ENEMY_COUNT] = {
    {ENEMY_SLOW, 3},
    {ENEMY_FAST, 1},
    {ENEMY_FAST, 1},
};

void placeEnemies() {
  for (int i = 0; i < ENEMY_COUNT; ++i) {
    kaTank* enemy = gEnemies[i];
    const kaEnemyStart& start = ENEMY_STARTS[i];
    setPosition(enemy, ENEMY_START_COLUMNS[i], ENEMY_RETURN_ROW);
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
  gPlayer->x = PLAYER_START_X;
  gPlayer->y = PLAYER_RETURN_ROW;
  gPlayer->faceX = 0;
  gPlayer->faceY = 1;
  gFlag->x = FLAG_START_X;
  gFlag->y = FLAG_START_ROW;
  loadLevelMap(n);
  gBandBottom = 2.0f;
  gBandTop = 26.0f;
  startMusic();
  setScreen(SCREEN_FIELD);
  setPlayState(STATE_INTRO);
}
