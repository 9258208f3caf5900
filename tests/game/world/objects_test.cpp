// Object lists (capacity, swap-with-last removal, removal passes), rounding, placement and the
// life of effect sprites.
#include <vector>

#include "app/main_loop.h"
#include "game/world/assets.h"
#include "tests/game/world/world_fixture.h"

namespace {

// Counts destructions, so a test can tell a refused or removed object was really released.
struct CountedObject : kaGameObject {
  // The tag names the object for the rest of its life, whatever slot it is moved to.
  explicit CountedObject(int tag_) : tag(tag_) {}
  ~CountedObject() override { ++destroyed; }
  int tag;
  // Static, so the count carries over from test to test until SetUp or a new case sets it back to
  // zero.
  static inline int destroyed = 0;
};

// Lists the tags in slot order, which shows where removals have put the objects. The cast is
// unchecked, so the list may hold CountedObject entries only.
std::vector<int> tags(const kaObjectList& list) {
  std::vector<int> out;
  for (int i = 0; i < list.count; ++i) out.push_back(static_cast<CountedObject*>(list[i])->tag);
  return out;
}

class ObjectListTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Zeroed after the base set-up, so that anything released there does not count.
    CountedObject::destroyed = 0;
  }
  // On an empty list the tag equals the starting slot, so a tag found later in another slot tells
  // which object moved there.
  void fill(int n) {
    for (int i = 0; i < n; ++i) gObjects.append(new CountedObject(i));
  }
};

TEST_F(ObjectListTest, FullListRefusesAndDestroysTheNewObject) {
  fill(MAX_OBJECTS);
  kaGameObject* last = gObjects[MAX_OBJECTS - 1];
  gObjects.append(new CountedObject(-1));
  EXPECT_EQ(gObjects.count, MAX_OBJECTS);
  EXPECT_EQ(gObjects[MAX_OBJECTS - 1], last);
  EXPECT_EQ(CountedObject::destroyed, 1);  // the refused one; ASan would report it otherwise
}

TEST_F(ObjectListTest, RemovalMovesTheLastEntryIntoTheGap) {
  fill(5);
  // Tag 4 leaves slot 4 for slot 1 and the count drops to four; tags 2 and 3 stay where they were.
  gObjects.removeAt(1);
  EXPECT_EQ(tags(gObjects), (std::vector<int>{0, 4, 2, 3}));
  gObjects.removeAt(3);  // the last index only shortens the list
  EXPECT_EQ(tags(gObjects), (std::vector<int>{0, 4, 2}));
  EXPECT_EQ(CountedObject::destroyed, 2);
}

TEST_F(ObjectListTest, RemovalPassesReexamineTheMovedEntry) {
  struct Case {
    std::vector<bool> dead;
    std::vector<int> survivors;
  };
  const Case cases[] = {
      {{true, true, true, true}, {}},
      {{true, false, true, true}, {1}},  // the dead last entry moved into slot 0 is seen again
      {{false, true, false, true}, {0, 2}},
      {{true, false, false, false}, {3, 1, 2}},
  };
  for (const Case& c : cases) {
    // Clearing comes before the counter is zeroed, otherwise objects released by the clearing
    // would count towards this case.
    clearWorldLists();
    CountedObject::destroyed = 0;
    fill(static_cast<int>(c.dead.size()));
    for (size_t i = 0; i < c.dead.size(); ++i) gObjects[i]->alive = c.dead[i] ? 0 : 1;
    // In the second case tag 3 fills slot 0, then tag 2, then tag 1, which is alive and stays. A
    // pass that stepped on after each removal would leave tag 3 behind.
    removeDead(gObjects);
    EXPECT_EQ(tags(gObjects), c.survivors);
    EXPECT_EQ(CountedObject::destroyed, static_cast<int>(c.dead.size() - c.survivors.size()));
  }
}

TEST_F(ObjectListTest, RemoveKindTakesOnlyThatKind) {
  fill(6);
  for (int i : {0, 2, 5}) gObjects[i]->kind = KIND_BULLET;
  gObjects[3]->kind = KIND_GEN;
  // Tag 5 moves into slot 0 and goes too, then tag 4 takes its place; removing tag 2 brings tag 3
  // into slot 2.
  removeKind(gObjects, KIND_BULLET);
  EXPECT_EQ(tags(gObjects), (std::vector<int>{4, 1, 3}));
  EXPECT_EQ(gObjects[2]->kind, KIND_GEN);
}

TEST_F(ObjectListTest, DestroyAllObjectsEmptiesTheListAndDropsTheHandles) {
  fill(7);
  addPersistentObjects();
  destroyAllObjects();
  EXPECT_EQ(gObjects.count, 0);
  // Objects added by addPersistentObjects are not of the counted type, so seven is the number that
  // fill made.
  EXPECT_EQ(CountedObject::destroyed, 7);
  EXPECT_EQ(gPlayer, nullptr);
  EXPECT_EQ(gFlag, nullptr);
}

TEST(RoundingTest, HalvesGoAwayFromZero) {
  const struct {
    float value;
    int rounded;
  } cases[] = {{2.5f, 3},    {-2.5f, -3}, {0.5f, 1},   {-0.5f, -1}, {2.49f, 2},
               {-2.49f, -2}, {9.6f, 10},  {10.0f, 10}, {0.0f, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(roundHalfAway(c.value), c.rounded) << c.value;
    kaTank tank;
    // Any value but zero would do: the checks below show that setPosition resets both times.
    tank.nextFireMs = tank.lastTurnMs = 77;
    // Passing the negated value as y tests both signs at once: 2.5 must give cell 3 in x and -3 in
    // y.
    setPosition(&tank, c.value, -c.value);
    EXPECT_EQ(tank.lastCellX, c.rounded) << c.value;
    EXPECT_EQ(tank.lastCellY, -c.rounded) << c.value;
    EXPECT_EQ(tank.nextFireMs, 0u);
    EXPECT_EQ(tank.lastTurnMs, 0u);
  }
}

TEST(ObjectModelTest, NewTankAndDefaultHit) {
  kaTank tank;
  EXPECT_EQ(tank.kind, KIND_TANK);
  EXPECT_EQ(tank.faceX, 1);
  EXPECT_EQ(tank.faceY, 0);
  EXPECT_EQ(tank.width, 2.0f);
  EXPECT_EQ(tank.height, 2.0f);
  EXPECT_EQ(tank.spawnX, 15.0f);
  EXPECT_EQ(tank.health, 1);
  EXPECT_EQ(tank.alive, 1);
  EXPECT_EQ(tank.active, 1);
  kaGameObject plain;
  plain.hit();
  EXPECT_EQ(plain.alive, 0);
}

// ---------------------------------------------------------------------------------------------
// Effect sprites
// ---------------------------------------------------------------------------------------------
class SpriteTest : public WorldTest {};

// Needs a list that is not empty, since a count of 0 would ask for slot -1.
kaSprite* lastEffect() {
  return static_cast<kaSprite*>(gEffects[gEffects.count - 1]);
}

TEST_F(SpriteTest, RateFourLivesAQuarterSecond) {
  const struct {
    uint32_t frameMs;
    bool survives;
  } cases[] = {{200, true}, {250, true}, {300, false}};
  // Progress is rate times seconds: 200 ms gives 0.8, 250 ms exactly 1, which still survives, and
  // 300 ms gives 1.2, which does not.
  for (const auto& c : cases) {
    clearWorldLists();
    spawnEffect(gAtlas[9], 0, 0, 5, 5, 0.2f, 10, 20, 2.5f, 2.5f, 0.9f, 4.0f, 0);
    gFrameMs = c.frameMs;
    animateSprites(gEffects);
    ASSERT_EQ(gEffects.count, c.survives ? 1 : 0) << c.frameMs;
    if (c.frameMs != 200) continue;
    kaSprite* s = lastEffect();
    // At 0.8 of the way x is 0.8 * 10 = 8, the width 5 - 0.8 * 2.5 = 3 and the alpha 0.2 + 0.8 *
    // 0.7 = 0.76.
    EXPECT_NEAR(s->progress, 0.8f, 1e-5);
    EXPECT_NEAR(s->x, 8.0f, 1e-4);
    EXPECT_NEAR(s->y, 16.0f, 1e-4);
    EXPECT_NEAR(s->width, 3.0f, 1e-5);
    EXPECT_NEAR(s->alpha, 0.76f, 1e-5);
  }
}

TEST_F(SpriteTest, ExpiredSpritesAreRemovedAndTheOthersStepOnce) {
  spawnEffect(gAtlas[0], 0, 0, 1, 1, 1, 0, 0, 1, 1, 0, 10.0f, 0);  // expires
  spawnEffect(gAtlas[0], 0, 0, 1, 1, 1, 10, 0, 1, 1, 0, 1.0f, 0);  // survives
  spawnEffect(gAtlas[0], 0, 0, 1, 1, 1, 0, 0, 1, 1, 0, 10.0f, 0);  // expires, moved to slot 0
  // In 0.2 s the rate of 10 reaches 2 and expires, while the rate of 1 reaches 0.2 and x = 2. A
  // second step in the same pass would show as 0.4 and 4.
  gFrameMs = 200;
  animateSprites(gEffects);
  ASSERT_EQ(gEffects.count, 1);
  EXPECT_NEAR(lastEffect()->x, 2.0f, 1e-5);
  EXPECT_NEAR(lastEffect()->progress, 0.2f, 1e-6);
}

TEST_F(SpriteTest, SpawnEffectKeepsOnlyNegativeLayers) {
  spawnEffect(gAtlas[0], 1, 2, 3, 4, 0.5f, 5, 6, 7, 8, 0, 2.0f, -1);
  spawnEffect(gAtlas[0], 1, 2, 3, 4, 0.5f, 5, 6, 7, 8, 0, 2.0f, 3);
  EXPECT_EQ(static_cast<kaSprite*>(gEffects[0])->layer, -1);
  // The requested layer 3 became 0, while -1 above was kept.
  EXPECT_EQ(lastEffect()->layer, 0);
  kaSprite* s = lastEffect();
  EXPECT_EQ(s->kind, KIND_SPRITE);
  EXPECT_EQ(s->progress, 0.0f);
  EXPECT_EQ(s->x, 1.0f);
  EXPECT_EQ(s->startHeight, 4.0f);
  EXPECT_EQ(s->endWidth, 7.0f);
  EXPECT_EQ(s->alpha, 0.5f);
}

}  // namespace
