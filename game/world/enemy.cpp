// Enemy tanks: drive ahead, turn at random when blocked, fire on a timer, come back.
//
// The whole game shares one random sequence (random.h): per update an enemy draws at most one value
// for a turn and one for its next firing time, or one for its type when it returns.
#include "game/world/enemy.h"

#include <cassert>
#include <cstdlib>

#include "app/main_loop.h"
#include "game/world/assets.h"
#include "game/world/play_state.h"
#include "game/world/play_step.h"
#include "game/world/random.h"
#include "game/world/tank.h"

constexpr int ENEMY_TYPES = 2;
constexpr float ENEMY_BASE_SPEED[ENEMY_TYPES] = {0.02f, 0.008f};  // halved when used
constexpr int32_t ENEMY_HEALTH[ENEMY_TYPES] = {1, 3};
constexpr int ENEMY_CELL_BASE = 16;  // gAtlas entry of type 0; type 1 follows

constexpr uint32_t TURN_PAUSE_MS = 333;  // a blocked enemy waits this long between turns
constexpr uint32_t FIRE_AFTER_TURN_MS = 100;
constexpr uint32_t FIRE_PAUSE_MS = 500;  // plus 0..999 at random

namespace {

int randomSign() {
  return 2 * (gameRandom() % 2) - 1;
}

void turnQuarter(kaTank* tank) {
  if (tank->faceX != 0) {
    tank->faceX = 0;
    tank->faceY = randomSign();
  } else {
    tank->faceY = 0;
    tank->faceX = randomSign();
  }
  tank->nextFireMs = gTimeMs + FIRE_AFTER_TURN_MS;
  tank->lastTurnMs = gTimeMs;
}

void driveAndFire(kaTank* tank, float speed) {
  bool stayed =
      moveTank(tank, speed * 0.5f, tank->faceX<0, tank->faceX> 0, tank->faceY > 0, tank->faceY < 0);
  if (stayed && tank->lastTurnMs < gTimeMs - TURN_PAUSE_MS) turnQuarter(tank);
  if (tank->nextFireMs < gTimeMs) {
    tank->fire();
    tank->nextFireMs = gTimeMs + FIRE_PAUSE_MS + gameRandom() % 1000;
  }
}

void returnToField(kaTank* tank, float returnY) {
  tank->enemyType = gameRandom() % 3 == 0 ? ENEMY_FAST : ENEMY_SLOW;
  tank->cell = gAtlas[ENEMY_CELL_BASE + tank->enemyType];
  // Written directly, not placed: the old firing time has passed, so it fires at once.
  tank->y = returnY;
  tank->x = tank->spawnX;
  tank->health = ENEMY_HEALTH[tank->enemyType];
  tank->active = 1;
  tank->faceX = 0;
  tank->faceY = -1;
}

void waitForReturn(kaTank* tank) {
  float returnY = returnRowY(ENEMY_RETURN_ROW);
  if (tank->respawnMs < gTimeMs + RESPAWN_MARK_LEAD_MS && tank->spawnMarkShown == 0) {
    spawnRespawnMark(tank->spawnX, returnY);
    tank->spawnMarkShown = 1;
  }
  if (tank->respawnMs < gTimeMs) returnToField(tank, returnY);
}

}  // namespace

void updateEnemy(kaTank* tank) {
  assert(tank && tank->enemyType >= 0 && tank->enemyType < ENEMY_TYPES &&
         "updateEnemy: not an enemy of a known type");
  float speed = playStepMs() * ENEMY_BASE_SPEED[tank->enemyType];
  if (tank->active == 1) {
    driveAndFire(tank, speed);
  } else {
    waitForReturn(tank);
  }
}
