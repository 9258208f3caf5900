// Firing, bullet flight, what a bullet strikes, the hit reactions and the explosion.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "game/world/assets.h"
#include "game/world/bullet.h"
#include "game/world/level_map.h"
#include "game/world/play_state.h"
#include "game/world/random.h"
#include "tests/game/world/world_fixture.h"

namespace {

using Files = std::vector<std::string>;

// A fixture on top of WorldTest that puts the tanks and the flag on the field but clear of the
// test area. Most tests place bullets through bulletAt(), run updateBullets() once by hand and
// then read the object, effect and map globals. Several tests call SetUp() again themselves to get
// a fresh world, so it must stay fit for repeated calls.
class BulletTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Has to come before the moves below, which go through gEnemies and gPlayer.
    addPersistentObjects();
    // Everything out of the way of the bullets the tests place.
    for (kaTank* e : gEnemies) e->x = 25;
    gEnemies[0]->y = 20;
    gEnemies[1]->y = 15;
    gEnemies[2]->y = 10;
    gPlayer->x = 4;
    gPlayer->y = 20;
  }
  // A bullet of `owner` at (x, y) flying in direction (mx, my).
  kaBullet* bulletAt(kaTank* owner, float x, float y, int mx = 0, int my = 0) {
    // The count lets the helper check that fire() added exactly one object, which is also what
    // makes the last list entry the new bullet.
    int count = gObjects.count;
    // fire() takes the bullet's start and direction from the tank, so the tank is lent the wanted
    // values and then put back. Left at (x, y), it would stand in the line of fire itself.
    float ox = owner->x, oy = owner->y;
    int fx = owner->faceX, fy = owner->faceY;
    owner->x = x;
    owner->y = y;
    owner->faceX = mx;
    owner->faceY = my;
    owner->fire();
    owner->x = ox;
    owner->y = oy;
    owner->faceX = fx;
    owner->faceY = fy;
    // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
    // After a failure, as with an inactive owner, the pointer returned is not a new bullet.
    EXPECT_EQ(gObjects.count, count + 1);
    return static_cast<kaBullet*>(gObjects[gObjects.count - 1]);
  }
  // Effects are indexed in spawn order and the cast is unchecked. For an explosion, entry 0 is the
  // flash and the ten after it are the particles.
  kaSprite* effect(int i) { return static_cast<kaSprite*>(gEffects[i]); }
};

TEST_F(BulletTest, FiringMakesABulletAlongTheFacing) {
  gPlayer->faceX = 0;
  gPlayer->faceY = 1;
  gPlayer->fire();
  auto* b = static_cast<kaBullet*>(gObjects[gObjects.count - 1]);
  EXPECT_EQ(b->kind, KIND_BULLET);
  EXPECT_EQ(b->owner, gPlayer);
  EXPECT_EQ(b->x, 4.0f);
  EXPECT_EQ(b->y, 20.0f);
  EXPECT_EQ(b->moveX, 0);
  EXPECT_EQ(b->moveY, 1);
  // The direction of flight is kept in moveX and moveY; the bullet's own facing stays zero.
  EXPECT_EQ(b->faceX, 0);
  EXPECT_EQ(b->faceY, 0);
  gEnemies[0]->fire();  // silent
  gEnemies[1]->active = 0;
  gEnemies[1]->fire();  // not on the field: no bullet
  // Five persistent objects and two bullets: the inactive tank's call added nothing.
  EXPECT_EQ(gObjects.count, 5 + 2);
  EXPECT_EQ(playsSince(playMark), Files{"ka_shoot.wav"});
}

// At 20 units per second a 50 ms frame moves a bullet 20 * 0.05 = 1 unit, so 10 becomes 11 going
// up and 20 becomes 19 going left.
TEST_F(BulletTest, BulletsFlyTwentyUnitsPerSecond) {
  kaBullet* up = bulletAt(gPlayer, 10, 10, 0, 1);
  kaBullet* left = bulletAt(gEnemies[0], 20, 12, -1, 0);
  gFrameMs = 50;
  updateBullets();
  EXPECT_FLOAT_EQ(up->y, 11.0f);
  EXPECT_EQ(up->x, 10.0f);
  EXPECT_FLOAT_EQ(left->x, 19.0f);
  EXPECT_EQ(up->alive, 1);
  EXPECT_EQ(left->alive, 1);
}

// The tests on the rounded position: columns 2..28 and rows band bottom + 1 .. band top + 1.
TEST_F(BulletTest, BandAndEdgesUseTheRoundedPosition) {
  // Each limit is tried on both sides of the rounding step: 28.49 rounds to column 28 and stays,
  // 28.5 rounds to 29 and explodes; 2.5 rounds to row 3 and stays, 2.49 rounds to 2 and explodes.
  const struct {
    float x, y;
    bool explodes;
  } cases[] = {
      {28.49f, 10, false}, {28.5f, 10, true}, {1.5f, 10, false},   {1.49f, 10, true},
      {10, 2.5f, false},   {10, 2.49f, true}, {10, 27.49f, false}, {10, 27.5f, true},
      {40, 10, true},      {10, -70, true},
  };
  // With no time passing the bullets stay exactly where they are placed, so only the rounding
  // decides.
  gFrameMs = 0;
  for (const auto& c : cases) {
    // Bricks all around: an edge explosion must not strike any map cell.
    for (int x = 1; x <= 30; ++x) {
      // Refilled for every case, since the case before may have opened a corner.
      for (int y = 1; y <= 29; ++y) setCell(x, y, CELL_INTACT_BRICK);
    }
    bool inside = !c.explodes;
    // A bullet tests the four cells that meet at its rounded position. At (28.49, 10) these are
    // columns 27 and 28 in rows 9 and 10; left as brick, they would make it explode although it is
    // inside the limits.
    if (inside) {  // open the corner the bullet sits at
      int ix = roundHalfAway(c.x), iy = roundHalfAway(c.y);
      for (int dx : {0, -1}) {
        for (int dy : {0, -1}) setCell(ix + dx, iy + dy, 0x10);
      }
    }
    kaBullet* b = bulletAt(gPlayer, c.x, c.y);
    int effects = gEffects.count;
    updateBullets();
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(b->alive, c.explodes ? 0 : 1);
    // Effects pile up over the cases, so the difference counts. One explosion is 11 effects: a
    // flash and ten particles.
    EXPECT_EQ(gEffects.count - effects, c.explodes ? 11 : 0);
    for (int x = 1; x <= 30; ++x) {
      for (int y = 1; y <= 29; ++y) {
        if (gMap[x * MAP_ROWS + y] != CELL_INTACT_BRICK && gMap[x * MAP_ROWS + y] != 0x10) {
          ADD_FAILURE() << "cell " << x << "," << y << " struck";
        }
      }
    }
    // A surviving bullet must go too: in the next case it would meet the refilled bricks and add
    // an explosion of its own.
    b->alive = 0;
    removeDead(gObjects);
  }
}

// With the band at 14 to 38 the open rows are 15 to 39: 14.4 rounds to 14 and is out, 39.4 to 39
// and is in, 39.6 to 40 and is out.
TEST_F(BulletTest, BandFollowsTheStage) {
  gBandBottom = 14.0f;
  gBandTop = 38.0f;
  gFrameMs = 0;
  kaBullet* low = bulletAt(gPlayer, 10, 14.4f);
  kaBullet* in = bulletAt(gPlayer, 12, 39.4f);
  kaBullet* high = bulletAt(gPlayer, 14, 39.6f);
  updateBullets();
  EXPECT_EQ(low->alive, 0);
  EXPECT_EQ(in->alive, 1);
  EXPECT_EQ(high->alive, 0);
}

// Brick takes two hits: the first turns an intact cell into 0x0A, the second empties it. One
// bullet does this to all four cells at once.
TEST_F(BulletTest, AllFourCellsAtTheCornerAreStruck) {
  for (auto [x, y] : {std::pair{10, 10}, {10, 9}, {9, 10}, {9, 9}}) {
    setCell(x, y, CELL_INTACT_BRICK);
  }
  gFrameMs = 0;
  kaBullet* first = bulletAt(gPlayer, 10.2f, 9.7f);  // rounds to the corner (10, 10)
  updateBullets();
  EXPECT_EQ(first->alive, 0);
  for (auto [x, y] : {std::pair{10, 10}, {10, 9}, {9, 10}, {9, 9}}) {
    EXPECT_EQ(gMap[x * MAP_ROWS + y], 0x0A) << x << "," << y;
  }
  // The explosion is the small one, at the rounded position.
  EXPECT_EQ(effect(0)->x, 10.0f);
  EXPECT_EQ(effect(0)->y, 10.0f);
  EXPECT_EQ(effect(0)->width, 2.0f);
  EXPECT_EQ(effect(0)->endWidth, 3.0f);
  EXPECT_EQ(effect(0)->rate, 5.0f);
  // Dead bullets still take their turn in updateBullets(), so the first must leave the list or it
  // could strike the bricks ahead of the second.
  removeDead(gObjects);
  kaBullet* second = bulletAt(gPlayer, 10, 10);
  updateBullets();
  EXPECT_EQ(second->alive, 0);
  for (auto [x, y] : {std::pair{10, 10}, {10, 9}, {9, 10}, {9, 9}}) {
    EXPECT_EQ(cellCode(x, y), CELL_EMPTY) << x << "," << y;
  }
  removeDead(gObjects);
  kaBullet* third = bulletAt(gPlayer, 10, 10);
  updateBullets();
  EXPECT_EQ(third->alive, 1);  // open now: it flies on
}

// Each round ends with its cell empty, so the next brick again stands alone at the corner.
TEST_F(BulletTest, AnyOneBrickAtTheCornerStopsTheBullet) {
  gFrameMs = 0;
  for (auto [x, y] : {std::pair{10, 10}, {10, 9}, {9, 10}, {9, 9}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    setCell(x, y, CELL_INTACT_BRICK);
    kaBullet* first = bulletAt(gPlayer, 10, 10);
    updateBullets();
    EXPECT_EQ(first->alive, 0);
    EXPECT_EQ(gMap[x * MAP_ROWS + y], 0x0A);
    removeDead(gObjects);
    kaBullet* second = bulletAt(gPlayer, 10, 10);
    updateBullets();
    EXPECT_EQ(second->alive, 0);
    EXPECT_EQ(cellCode(x, y), CELL_EMPTY);
    removeDead(gObjects);
  }
  // Four corners, two bullets each, 11 effects per explosion.
  EXPECT_EQ(gEffects.count, 8 * 11);  // every bullet exploded
}

// Who a bullet reaches: the rounded bullet position against the exact position of the other.
enum class Target { ENEMY, PLAYER, GEN, FLAG, PLAYER_BULLET, ENEMY_BULLET, OWN_BULLET };

TEST_F(BulletTest, ReachPerKindWithTheSkips) {
  // Reach is 1 unit for tanks, generators and the flag and 0.5 between bullets, limits included.
  // The enemy at 1.01 stands at 13.01: only 0.61 from the bullet's exact 12.4, but 1.01 from its
  // rounded 12, so it is missed.
  const struct {
    const char* name;
    bool byPlayer;
    Target target;
    float dx, dy;  // target minus the bullet's rounded position
    bool hits;
  } cases[] = {
      {"player hits enemy", true, Target::ENEMY, 1.0f, 1.0f, true},
      {"enemy at 1.01", true, Target::ENEMY, 1.01f, 0, false},
      {"enemy spares enemy", false, Target::ENEMY, 0, 0, false},
      {"enemy hits player", false, Target::PLAYER, 0, -1.0f, true},
      {"player hits generator", true, Target::GEN, -1.0f, 0.5f, true},
      {"generator at 1.01", true, Target::GEN, 0, 1.01f, false},
      {"enemy passes generator", false, Target::GEN, 0, 0, false},
      {"player hits flag", true, Target::FLAG, 0.5f, 0, true},
      {"enemy hits flag", false, Target::FLAG, 0, 0.9f, true},
      {"bullets of two tanks", true, Target::ENEMY_BULLET, 0.5f, 0, true},
      {"bullets at 0.51", true, Target::ENEMY_BULLET, 0.51f, 0, false},
      {"enemy bullet hits player bullet", false, Target::PLAYER_BULLET, 0, 0.5f, true},
      {"bullets of two enemies", false, Target::ENEMY_BULLET, 0, 0.5f, true},
      {"same owner", true, Target::OWN_BULLET, 0, 0, false},
  };
  gFrameMs = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // The enemy shooter is neither the target tank, gEnemies[0], nor the owner of the enemy target
    // bullet, gEnemies[2]; otherwise the same-owner skip would spoil the case of two enemies.
    kaTank* shooter = c.byPlayer ? gPlayer : gEnemies[1];
    // The bullet sits at 12.4, 12.4: rounded (12, 12), so an exact-position test would differ.
    float tx = 12 + c.dx, ty = 12 + c.dy;
    kaGameObject* target = nullptr;
    switch (c.target) {
      case Target::ENEMY:
        target = gEnemies[0];
        break;
      case Target::PLAYER:
        target = gPlayer;
        break;
      case Target::FLAG:
        target = gFlag;
        break;
      case Target::GEN:
        target = new kaGen;
        target->kind = KIND_GEN;
        gObjects.append(target);
        break;
      case Target::PLAYER_BULLET:
        target = bulletAt(gPlayer, tx, ty);
        break;
      case Target::ENEMY_BULLET:
        target = bulletAt(gEnemies[2], tx, ty);
        break;
      case Target::OWN_BULLET:
        target = bulletAt(shooter, tx, ty);
        break;
    }
    target->x = tx;
    target->y = ty;
    // With 2 health a hit shows as 1 and the tank stays on the field.
    if (c.target == Target::ENEMY) gEnemies[0]->health = 2;
    // Placed last, so that it is tested after a target bullet has already had its own turn.
    kaBullet* b = bulletAt(shooter, 12.4f, 12.4f);
    // A target bullet at 12.5 rounds to 13 in its own turn, 0.6 from the other's 12.4 and out of
    // reach, so the result comes from the last bullet's test.
    updateBullets();
    EXPECT_EQ(b->alive, c.hits ? 0 : 1);
    // A hit shows differently per kind: an enemy loses health, the player goes inactive, the flag
    // ends the game, and generators and bullets lose alive.
    switch (c.target) {
      case Target::ENEMY:
        EXPECT_EQ(gEnemies[0]->health, c.hits ? 1 : 2);
        break;
      case Target::PLAYER:
        EXPECT_EQ(gPlayer->active, c.hits ? 0 : 1);
        break;
      case Target::FLAG:
        EXPECT_EQ(gPlayState, c.hits ? STATE_GAME_OVER : STATE_PLAYING);
        break;
      default:
        EXPECT_EQ(target->alive, c.hits ? 0 : 1);
    }
    TearDown();
  }
}

TEST_F(BulletTest, ABulletHitByAnotherStillFliesAndTestsInItsTurn) {
  gFrameMs = 0;
  kaBullet* enemyShot = bulletAt(gEnemies[2], 12.3f, 12);
  kaBullet* playerShot = bulletAt(gPlayer, 12, 12);
  updateBullets();
  // The enemy bullet is first in the list: it hits the player bullet and explodes; the player
  // bullet, already dead, still makes its own test in the same pass and explodes too.
  EXPECT_EQ(enemyShot->alive, 0);
  EXPECT_EQ(playerShot->alive, 0);
  EXPECT_EQ(gEffects.count, 22);

  // Here only the first reaches the second: the second, rounded to 21, misses 20.45 by 0.55.
  SetUp();
  // 20.45 rounds to 20, and the second bullet at 20.5 is exactly 0.5 away, which still counts as a
  // hit.
  kaBullet* first = bulletAt(gEnemies[2], 20.45f, 12);
  kaBullet* second = bulletAt(gPlayer, 20.5f, 12);
  updateBullets();
  EXPECT_EQ(first->alive, 0);
  EXPECT_EQ(second->alive, 0);
  // Being hit only clears alive; the explosion comes from a bullet's own test finding something.
  EXPECT_EQ(gEffects.count, 11);  // one explosion: the second bullet just disappears
  removeDead(gObjects);
  EXPECT_EQ(gObjects.count, 5);
}

// All three targets are exactly 1 unit from the bullet, so the search must go on after its first
// hit.
TEST_F(BulletTest, OneBulletHitsEverythingInReach) {
  gEnemies[0]->x = 10;
  gEnemies[0]->y = 11;
  gEnemies[1]->x = 11;
  gEnemies[1]->y = 10;
  auto* gen = new kaGen;
  gen->kind = KIND_GEN;
  gen->x = 9;
  gen->y = 10;
  gObjects.append(gen);
  gFrameMs = 0;
  kaBullet* b = bulletAt(gPlayer, 10, 10);
  updateBullets();
  EXPECT_EQ(b->alive, 0);
  EXPECT_EQ(gEnemies[0]->active, 0);
  EXPECT_EQ(gEnemies[1]->active, 0);
  EXPECT_EQ(gen->alive, 0);
  EXPECT_EQ(gGenCountdown, 0);
}

// ---------------------------------------------------------------------------------------------
// Hit reactions
// ---------------------------------------------------------------------------------------------
TEST_F(BulletTest, SlowEnemyTakesThreeHits) {
  kaTank* enemy = gEnemies[0];
  enemy->health = 3;
  // Set so that the reset by the final hit can be seen.
  enemy->spawnMarkShown = 1;
  enemy->hit();
  enemy->hit();
  EXPECT_EQ(enemy->active, 1);
  EXPECT_EQ(gEffects.count, 0);
  EXPECT_EQ(playsSince(playMark), (Files{"ka_tickhigh.wav", "ka_tickhigh.wav"}));
  enemy->hit();
  EXPECT_EQ(playsSince(playMark),
            (Files{"ka_tickhigh.wav", "ka_tickhigh.wav", "ka_explosion.wav"}));
  EXPECT_EQ(enemy->active, 0);
  // A destroyed tank is not deleted but parked at (30, 50), beyond the last column open to
  // bullets, until its respawn time.
  EXPECT_EQ(enemy->x, 30.0f);
  EXPECT_EQ(enemy->y, 50.0f);
  EXPECT_EQ(enemy->respawnMs, gTimeMs + 2500);
  EXPECT_EQ(enemy->spawnMarkShown, 0);
  EXPECT_EQ(gEffects.count, 11);
  EXPECT_EQ(effect(0)->x, 25.0f);  // the explosion is where it stood, and small
  EXPECT_EQ(effect(0)->width, 2.0f);
}

TEST_F(BulletTest, PlayerHitCostsAReserveTank) {
  const struct {
    int lives;
    int livesAfter;
    // gLives counts the tanks in reserve, so the loss at 1 leaves 0 and play goes on; only the
    // loss at 0 ends the game.
    int state;
  } cases[] = {{1, 0, STATE_PLAYING}, {0, -1, STATE_GAME_OVER}};
  for (const auto& c : cases) {
    SetUp();
    gLives = c.lives;
    gPlayer->hit();
    EXPECT_EQ(gLives, c.livesAfter);
    EXPECT_EQ(gPlayState, c.state);
    EXPECT_EQ(gPlayer->active, 0);
    EXPECT_EQ(gPlayer->x, 30.0f);
    EXPECT_EQ(gPlayer->y, 50.0f);
    EXPECT_EQ(gPlayer->respawnMs, gTimeMs + 1500);
    EXPECT_EQ(effect(0)->width, 3.0f);  // big explosion
    EXPECT_EQ(effect(0)->endWidth, 7.5f);
    EXPECT_FLOAT_EQ(effect(0)->rate, 0.6667f);
    EXPECT_EQ(playsSince(playMark), Files{"ka_crash.wav"});
    TearDown();
  }
}

TEST_F(BulletTest, FlagHitEndsTheGameAndTheFlagStays) {
  gFlag->hit();
  EXPECT_EQ(gPlayState, STATE_GAME_OVER);
  // The flag must stay alive, or removeDead() would take it out of the list.
  EXPECT_EQ(gFlag->alive, 1);
  EXPECT_EQ(gEffects.count, 11);
  EXPECT_EQ(playsSince(playMark), Files{"ka_crash.wav"});
}

// The countdown goes to 0 on the first generator; the second finds it at 0, sets it back to 1 and
// advances the stage, and the third starts the next pair.
TEST_F(BulletTest, EverySecondGeneratorAdvancesTheStage) {
  kaGen* gens[3];
  for (kaGen*& g : gens) {
    g = new kaGen;
    g->kind = KIND_GEN;
    gObjects.append(g);
  }
  gens[0]->hit();
  EXPECT_EQ(gGenCountdown, 0);
  EXPECT_EQ(gStage, 0);
  EXPECT_EQ(playsSince(playMark), Files{"ka_bonus.wav"});
  gens[1]->hit();
  EXPECT_EQ(gGenCountdown, 1);
  EXPECT_EQ(gStage, 1);
  EXPECT_EQ(gScrolling, 1);
  EXPECT_EQ(playsSince(playMark), (Files{"ka_bonus.wav", "ka_stageup.wav"}));
  gens[2]->hit();
  EXPECT_EQ(gGenCountdown, 0);
  for (kaGen* g : gens) EXPECT_EQ(g->alive, 0);
  EXPECT_EQ(gEffects.count, 33);
}

// ---------------------------------------------------------------------------------------------
// Explosion: three rand() draws per particle, distance, angle, rate. After srand(400) glibc
// gives 1784236095, 446136711, 76643922, 1112826242, 1255498020, 1721903022, ...
// ---------------------------------------------------------------------------------------------
TEST_F(WorldTest, ExplosionDrawsDistanceAngleRatePerParticle) {
  // The cells get distinct values so that the comparisons below can tell which one an effect was
  // given.
  gCellSpark = {0, 0.25f, 0.875f, 0.375f, 0.75f};
  gCellSpark2 = {0, 0.25f, 0.75f, 0.375f, 0.625f};
  gCellFlash = {0, 0.25f, 0.625f, 0.375f, 0.5f};
  // Must come directly before the explosion: any draw in between would shift all the values below.
  seedGameRandom(400);
  spawnExplosion(10, 20, false);
  ASSERT_EQ(gEffects.count, 11);
  auto* flash = static_cast<kaSprite*>(gEffects[0]);
  EXPECT_EQ(flash->cell.v1, 0.5f);
  EXPECT_EQ(flash->endX, 10.0f);
  EXPECT_EQ(flash->alpha, 1.0f);
  EXPECT_EQ(flash->endAlpha, 0.0f);
  // The first particle takes 95, 11 and 22: distance 0.95 + 2 = 2.95, angle 11 * 0.0628 = 0.6908
  // radians, rate 0.66 + 0.67 = 1.33. From (10, 20) it ends near (12.27, 21.88).
  const struct {
    int r[3];  // the three values mod 100
  } draws[] = {{{95, 11, 22}}, {{42, 20, 22}}, {{38, 27, 25}}};
  for (int i = 0; i < 3; ++i) {
    // Index 0 is the flash, so the particles start at 1.
    auto* p = static_cast<kaSprite*>(gEffects[1 + i]);
    float d = draws[i].r[0] * 0.01f + 2.0f;
    float a = draws[i].r[1] * 0.0628f;
    SCOPED_TRACE(i);
    EXPECT_NEAR(p->endX, 10 + std::cos(double(a)) * d, 1e-5);
    EXPECT_NEAR(p->endY, 20 + std::sin(double(a)) * d, 1e-5);
    EXPECT_NEAR(p->rate, draws[i].r[2] * 0.03f + 0.67f, 1e-6);
    EXPECT_EQ(p->x, 10.0f);
    EXPECT_EQ(p->width, 0.67f);
    EXPECT_EQ(p->endWidth, 0.335f);
    EXPECT_EQ(p->layer, 0);
  }
  for (int i = 1; i <= 10; ++i) {
    // The first five particles use one spark cell, the other five the second.
    const zoTexCell& expected = i <= 5 ? gCellSpark : gCellSpark2;
    EXPECT_EQ(std::memcmp(&gEffects[i]->cell, &expected, sizeof expected), 0) << i;
  }
  // Thirty draws in all: the next value is the 31st of the sequence.
  EXPECT_EQ(gameRandom(), 1880562030);
}

}  // namespace
