// Firing, bullet flight and what it strikes, the hit reactions and the explosion.
//
// Index
//   Firing and drawing a bullet
//   Flight: map cells, then objects within reach
//   Hit reactions: tanks, flag, generators
//   Explosion
#include "game/world/bullet.h"

#include <cmath>
#include <cstdlib>

#include "app/main_loop.h"
#include "game/world/assets.h"
#include "game/world/level_map.h"
#include "game/world/objects.h"
#include "game/world/play_state.h"
#include "game/world/play_step.h"
#include "game/world/random.h"
#include "gfx/batch.h"

int gLives = 0;
int gGenCountdown = 1;

// ---------------------------------------------------------------------------------------------
// Firing and drawing a bullet
// ---------------------------------------------------------------------------------------------
void kaTank::fire() {
  if (active == 0) return;
  if (isEnemy == 0) gSndShoot->play();  // enemy shots are silent
  kaBullet* bullet = new kaBullet;
  bullet->x = x;
  bullet->y = y;
  bullet->moveX = faceX;
  bullet->moveY = faceY;
  bullet->faceX = 0;
  bullet->faceY = 0;
  bullet->kind = KIND_BULLET;
  bullet->owner = this;
  gObjects.append(bullet);
}

void kaBullet::draw() {
  batchTexturing(false);
  batchColor(1.0f, 1.0f, 1.0f, 1.0f);
  batchPointSize(5.0f);
  batchPoint(x, y);
}

// ---------------------------------------------------------------------------------------------
// Flight: map cells, then objects within reach
// ---------------------------------------------------------------------------------------------
namespace {

constexpr float BULLET_SPEED = 0.02f;  // units per ms
constexpr float WORLD_HALF_WIDTH = 32.0f;
constexpr float WORLD_HALF_HEIGHT = 64.0f;
constexpr int FIRST_OPEN_COLUMN = 2;  // a bullet explodes left of this column
constexpr int LAST_OPEN_COLUMN = 28;  // and right of this one
constexpr float REACH_OBJECT = 1.01f;
constexpr float REACH_BULLET = 0.51f;
constexpr float NO_REACH = 0.0f;

bool outsidePlay(int ix, int iy) {
  return ix < FIRST_OPEN_COLUMN || ix > LAST_OPEN_COLUMN || iy < roundHalfAway(gBandBottom) + 1 ||
         iy > roundHalfAway(gBandTop) + 1;
}

// The four cells meeting at the corner (ix, iy); every one is struck, so bricks on both sides
// of the corner are damaged in the same frame.
bool strikeCorner(int ix, int iy) {
  bool a = strikeCell(ix, iy);
  bool b = strikeCell(ix, iy - 1);
  bool c = strikeCell(ix - 1, iy);
  bool d = strikeCell(ix - 1, iy - 1);
  return a || b || c || d;
}

// How close the bullet's rounded position must come to o for o to be hit; 0 when o is spared.
float reachOf(const kaBullet* bullet, const kaGameObject* o) {
  const kaTank* owner = bullet->owner;
  switch (o->kind) {
    case KIND_TANK:
      return static_cast<const kaTank*>(o)->isEnemy == owner->isEnemy ? NO_REACH : REACH_OBJECT;
    case KIND_BULLET:
      return static_cast<const kaBullet*>(o)->owner == owner ? NO_REACH : REACH_BULLET;
    case KIND_GEN:
      return owner->isEnemy ? NO_REACH : REACH_OBJECT;
    default:
      return REACH_OBJECT;
  }
}

bool strikeObjects(kaBullet* bullet, int ix, int iy) {
  bool struck = false;
  for (int k = 0; k < gObjects.count; ++k) {
    kaGameObject* o = gObjects[k];
    if (o == bullet || o == bullet->owner) continue;
    float reach = reachOf(bullet, o);
    if (std::fabs(o->x - ix) < reach && std::fabs(o->y - iy) < reach) {
      bullet->alive = 0;
      struck = true;
      o->hit();
    }
  }
  return struck;
}

void flyBullet(kaBullet* bullet, float v) {
  bullet->x += bullet->moveX * v;
  bullet->y += bullet->moveY * v;
  if (std::fabs(bullet->x) > WORLD_HALF_WIDTH || std::fabs(bullet->y) > WORLD_HALF_HEIGHT) {
    bullet->alive = 0;
  }
  int ix = roundHalfAway(bullet->x), iy = roundHalfAway(bullet->y);
  bool struck = outsidePlay(ix, iy) || strikeCorner(ix, iy);
  if (strikeObjects(bullet, ix, iy)) struck = true;
  if (struck) {
    spawnExplosion(ix, iy, false);
    bullet->alive = 0;
  }
}

}  // namespace

void updateBullets() {
  float v = playStepMs() * BULLET_SPEED;
  for (int j = 0; j < gObjects.count; ++j) {
    kaGameObject* o = gObjects[j];
    if (o->kind == KIND_BULLET) flyBullet(static_cast<kaBullet*>(o), v);
  }
}

// ---------------------------------------------------------------------------------------------
// Hit reactions: tanks, flag, generators
// ---------------------------------------------------------------------------------------------
constexpr uint32_t ENEMY_RETURN_MS = 2500;
constexpr uint32_t PLAYER_RETURN_MS = 1500;
constexpr float PARK_X = 30.0f;  // off the field, while waiting to return
constexpr float PARK_Y = 50.0f;

void kaTank::hit() {
  if (isEnemy != 0) {
    health = health - 1;
    if (health != 0) {
      gSndTickHigh->play();
      return;
    }
    spawnExplosion(x, y, false);
    gSndExplosion->play();
    respawnMs = gTimeMs + ENEMY_RETURN_MS;
  } else {
    spawnExplosion(x, y, true);
    gSndCrash->play();
    respawnMs = gTimeMs + PLAYER_RETURN_MS;
    gLives = gLives - 1;
    if (gLives < 0) setPlayState(STATE_GAME_OVER);
  }
  active = 0;
  x = PARK_X;
  y = PARK_Y;
  spawnMarkShown = 0;
}

void kaFlag::hit() {
  spawnExplosion(x, y, true);
  gSndCrash->play();
  setPlayState(STATE_GAME_OVER);
}

void kaGen::hit() {
  if (gGenCountdown != 0) {
    gGenCountdown = gGenCountdown - 1;
    gSndBonus->play();
  } else {
    gGenCountdown = 1;
    advanceStage();
  }
  spawnExplosion(x, y, true);
  alive = 0;
}

// ---------------------------------------------------------------------------------------------
// Explosion: a flash and ten particles flying out at random. Three draws per particle,
// in a fixed order, because the whole game shares one random sequence.
// ---------------------------------------------------------------------------------------------
constexpr int EXPLOSION_PARTICLES = 10;
constexpr int FIRST_SPARK2_PARTICLE = 5;

namespace {

void spawnFlash(float x, float y, bool big) {
  float size = big ? 3.0f : 2.0f;
  float endSize = big ? 7.5f : 3.0f;
  float rate = big ? 0.6667f : 5.0f;
  spawnEffect(gCellFlash, x, y, size, size, 1.0f, x, y, endSize, endSize, 0.0f, rate, 0);
}

void spawnParticle(int i, float x, float y) {
  float distance = (gameRandom() % 100) * 0.01f + 2.0f;
  float angle = (gameRandom() % 100) * 0.0628f;
  float rate = (gameRandom() % 100) * 0.03f + 0.67f;
  float endX = static_cast<float>(x + std::cos(static_cast<double>(angle)) * distance);
  float endY = static_cast<float>(y + std::sin(static_cast<double>(angle)) * distance);
  const zoTexCell& cell = i < FIRST_SPARK2_PARTICLE ? gCellSpark : gCellSpark2;
  spawnEffect(cell, x, y, 0.67f, 0.67f, 1.0f, endX, endY, 0.335f, 0.335f, 0.0f, rate, 0);
}

}  // namespace

void spawnExplosion(float x, float y, bool big) {
  spawnFlash(x, y, big);
  for (int i = 0; i < EXPLOSION_PARTICLES; ++i) spawnParticle(i, x, y);
}
