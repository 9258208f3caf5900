// Enemy tanks: driving speed per type, the turn when blocked, firing, the return to the field
// and the order in which they draw from the shared rand() sequence.
#include <cstdlib>
#include <cstring>

#include "app/main_loop.h"
#include "game/world/assets.h"
#include "game/world/enemy.h"
#include "game/world/level_map.h"
#include "game/world/play_state.h"
#include "game/world/random.h"
#include "tests/game/world/world_fixture.h"

namespace {

class EnemyTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    gCellEnemyFast = {0, 0, 0.125f, 0.125f, 0};
    gCellEnemySlow = {0, 0, 0.375f, 0.125f, 0.25f};
    addPersistentObjects();
    for (kaTank* e : gEnemies) {
      e->nextFireMs = gTimeMs + 10000;  // no shots unless a test wants them
      e->lastTurnMs = gTimeMs;
    }
    gPlayer->x = 30;
    gPlayer->y = 50;
  }
  int bulletsOf(const kaTank* tank) {
    int n = 0;
    for (int i = 0; i < gObjects.count; ++i) {
      auto* o = gObjects[i];
      n += o->kind == KIND_BULLET && static_cast<kaBullet*>(o)->owner == tank;
    }
    return n;
  }
};

TEST_F(EnemyTest, SpeedDependsOnTheType) {
  const struct {
    int type;
    float distance;  // in 100 ms
  } cases[] = {{ENEMY_FAST, 1.0f}, {ENEMY_SLOW, 0.4f}};
  gFrameMs = 100;
  for (const auto& c : cases) {
    kaTank* e = gEnemies[0];
    setPosition(e, 15, 20);
    e->lastTurnMs = gTimeMs;
    e->enemyType = c.type;
    e->faceX = 0;
    e->faceY = -1;
    updateEnemy(e);
    EXPECT_NEAR(e->y, 20 - c.distance, 1e-5) << c.type;
    EXPECT_EQ(e->x, 15.0f);
  }
}

TEST_F(EnemyTest, BlockedEnemyTurnsOnlyAfter333Ms) {
  kaTank* e = gEnemies[0];
  setPosition(e, 15, 20);
  e->faceX = -1;
  e->faceY = 0;
  setCell(13, 20, CELL_SOLID);
  e->nextFireMs = gTimeMs + 10000;
  e->lastTurnMs = gTimeMs - 333;  // exactly 333 ms ago: not yet
  seedGameRandom(400);
  updateEnemy(e);
  EXPECT_EQ(e->faceX, -1);
  EXPECT_EQ(e->faceY, 0);
  EXPECT_EQ(e->x, 15.0f);
  e->lastTurnMs = gTimeMs - 334;
  updateEnemy(e);
  // First value after srand(400) is odd: 2 * 1 - 1 = +1.
  EXPECT_EQ(e->faceX, 0);
  EXPECT_EQ(e->faceY, 1);
  EXPECT_EQ(e->lastTurnMs, gTimeMs);
  EXPECT_EQ(e->nextFireMs, gTimeMs + 100);
  EXPECT_EQ(bulletsOf(e), 0);
  gTimeMs += 101;  // the new direction is free: it drives up and fires
  updateEnemy(e);
  EXPECT_GT(e->y, 20.0f);
  EXPECT_EQ(bulletsOf(e), 1);
}

TEST_F(EnemyTest, DestroyedEnemyShowsItsMarkThenReturns) {
  kaTank* e = gEnemies[2];
  e->enemyType = ENEMY_SLOW;
  e->hit();
  e->hit();
  e->hit();
  ASSERT_EQ(e->active, 0);
  const uint32_t back = gTimeMs + 2500;
  EXPECT_EQ(e->respawnMs, back);
  gStage = 1;
  int explosion = gEffects.count;
  const struct {
    uint32_t timeMs;
    int marks;
    int active;
  } steps[] = {{back - 200, 0, 0}, {back - 199, 1, 0}, {back, 1, 0}, {back + 1, 1, 1}};
  seedGameRandom(400);  // the return draws 1784236095, and 1784236095 % 3 == 0: fast
  for (const auto& s : steps) {
    gTimeMs = s.timeMs;
    updateEnemy(e);
    EXPECT_EQ(gEffects.count - explosion, s.marks) << s.timeMs;
    EXPECT_EQ(e->active, s.active) << s.timeMs;
  }
  auto* mark = static_cast<kaSprite*>(gEffects[explosion]);
  EXPECT_EQ(mark->x, 27.0f);
  EXPECT_EQ(mark->y, 39.0f);  // top of the band of stage 1
  EXPECT_EQ(e->x, 27.0f);
  EXPECT_EQ(e->y, 39.0f);
  EXPECT_EQ(e->faceX, 0);
  EXPECT_EQ(e->faceY, -1);
  EXPECT_EQ(e->spawnMarkShown, 1);
  EXPECT_EQ(e->enemyType, ENEMY_FAST);
  EXPECT_EQ(e->health, 1);
}

TEST_F(EnemyTest, ReturnPicksTheTypeFromOneDraw) {
  const struct {
    int seed;
    int type;
  } cases[] = {{400, ENEMY_FAST}, {1, ENEMY_SLOW}};
  for (const auto& c : cases) {
    kaTank* e = gEnemies[1];
    e->active = 0;
    e->respawnMs = gTimeMs - 1;
    e->health = 0;
    seedGameRandom(c.seed);
    int expectedDraw = gameRandom() % 3;
    ASSERT_EQ(expectedDraw == 0, c.type == ENEMY_FAST);
    seedGameRandom(c.seed);
    updateEnemy(e);
    EXPECT_EQ(e->enemyType, c.type);
    EXPECT_EQ(e->health, c.type == ENEMY_FAST ? 1 : 3);
    const zoTexCell& cell = c.type == ENEMY_FAST ? gCellEnemyFast : gCellEnemySlow;
    EXPECT_EQ(std::memcmp(&e->cell, &cell, sizeof cell), 0);
    EXPECT_EQ(e->x, 3.0f);
    EXPECT_EQ(e->y, 27.0f);
  }
}

// One frame for all three enemies, then the next: who draws which value of the sequence.
// After srand(400): 1784236095, 446136711, 76643922, 1112826242, 1255498020, ...
TEST_F(EnemyTest, RandomDrawsFollowTheEnemyOrder) {
  const uint32_t t = gTimeMs;
  kaTank* blocked = gEnemies[0];  // turns: one draw (and no shot, its timer moves to t + 100)
  setPosition(blocked, 15, 20);
  blocked->faceX = 1;
  blocked->faceY = 0;
  blocked->lastTurnMs = 0;
  blocked->nextFireMs = t + 10000;
  setCell(16, 20, CELL_SOLID);
  kaTank* waiting = gEnemies[1];  // returns: one draw for its type
  waiting->active = 0;
  waiting->respawnMs = t - 1;
  waiting->spawnMarkShown = 1;
  waiting->nextFireMs = 0;
  kaTank* driving = gEnemies[2];  // free ahead, fires: one draw for its next shot
  setPosition(driving, 27, 20);
  driving->lastTurnMs = t;
  driving->nextFireMs = 0;

  seedGameRandom(400);
  updateEnemy(gEnemies[0]);
  updateEnemy(gEnemies[1]);
  updateEnemy(gEnemies[2]);
  EXPECT_EQ(blocked->faceY, 1);                   // 1784236095 is odd
  EXPECT_EQ(waiting->enemyType, ENEMY_FAST);      // 446136711 % 3 == 0
  EXPECT_EQ(driving->nextFireMs, t + 500 + 922);  // 76643922 % 1000
  EXPECT_EQ(bulletsOf(driving), 1);

  gTimeMs = t + 101;
  updateEnemy(gEnemies[0]);  // its turn timer has run out: fires
  updateEnemy(gEnemies[1]);  // back on the field with its old timer: fires at once
  updateEnemy(gEnemies[2]);  // not yet due
  EXPECT_EQ(blocked->nextFireMs, t + 101 + 500 + 242);  // 1112826242 % 1000
  EXPECT_EQ(waiting->nextFireMs, t + 101 + 500 + 20);   // 1255498020 % 1000
  EXPECT_EQ(driving->nextFireMs, t + 500 + 922);
  EXPECT_EQ(gameRandom(), 1721903022);  // nothing else drew
}

}  // namespace
