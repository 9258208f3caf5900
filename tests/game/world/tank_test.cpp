// Tank movement against the map, the band and other objects; track marks; the player's step.
#include <cstring>
#include <vector>

#include "app/input.h"
#include "app/main_loop.h"
#include "app/platform/keycodes.h"
#include "game/world/assets.h"
#include "game/world/level_map.h"
#include "game/world/play_state.h"
#include "game/world/tank.h"
#include "tests/game/world/world_fixture.h"

namespace {

struct Obstacle {
  int32_t kind;  // 0: none
  float x, y;
};

struct MoveCase {
  const char* name;
  float x, y;
  float step;
  bool left, right, up, down;
  int calls;
  std::vector<std::pair<int, int>> bricks;
  Obstacle obstacle;
  float endX, endY;
  int faceX, faceY;
  bool stayed;  // result of the last call
};

// clang-format off
// name, x, y, step, left right up down, calls, bricks, obstacle, end x y, facing x y, stayed
const MoveCase MOVE_CASES[] = {
    // A brick in column 8: the tank slides to x = 10 and stops there exactly, facing left.
    {"brick, first step", 10.3f, 5, 0.1f, true, false, false, false, 1, {{8, 4}, {8, 5}}, {}, 10.2f, 5, -1, 0, false},
    {"brick, stops on the line", 10.3f, 5, 0.1f, true, false, false, false, 6, {{8, 4}, {8, 5}}, {}, 10.0f, 5, -1, 0, true},
    {"brick in one row is enough", 10, 5, 0.1f, true, false, false, false, 1, {{8, 5}}, {}, 10, 5, -1, 0, true},
    {"brick two columns away is not", 10, 5, 0.1f, true, false, false, false, 1, {{7, 5}}, {}, 9.9f, 5, -1, 0, false},
    // Turning left into a free corridor snaps onto row 5 at once; the horizontal request wins.
    {"turn into corridor", 10, 5.3f, 0.1f, true, false, true, false, 1, {}, {}, 9.9f, 5, -1, 0, false},
    {"turn up snaps the column", 10.4f, 5, 0.1f, false, false, true, false, 1, {}, {}, 10, 5.1f, 0, 1, false},
    {"left and right both free", 10, 5, 0.1f, true, true, false, false, 1, {}, {}, 10, 5, 1, 0, true},
    {"up and down both free", 10, 5, 0.1f, false, false, true, true, 1, {}, {}, 10, 5, 0, 1, true},
    {"left blocked, right free", 10, 5, 0.1f, true, true, false, false, 1, {{8, 5}}, {}, 10.1f, 5, 1, 0, false},
    {"down blocked by brick", 10, 5.2f, 0.1f, false, false, false, true, 3, {{10, 3}}, {}, 10, 5, 0, -1, true},
    // The band: with gBandTop 26 a tank gets no higher than 27, with gBandBottom 2 no lower than 3.
    {"band top", 10, 25, 0.1f, false, false, true, false, 40, {}, {}, 10, 27, 0, 1, true},
    {"band bottom", 10, 5, 0.1f, false, false, false, true, 40, {}, {}, 10, 3, 0, -1, true},
    // Other tanks, the flag and generators block at 2.0 units, not at 2.01, not across 1.99.
    {"tank 2.0 to the left", 10, 5, 0.1f, true, false, false, false, 1, {}, {KIND_TANK, 8, 5}, 10, 5, -1, 0, true},
    {"tank 2.01 to the left", 10, 5, 0.1f, true, false, false, false, 1, {}, {KIND_TANK, 7.99f, 5}, 9.9f, 5, -1, 0, false},
    {"tank 1.99 lower", 10, 5, 0.1f, true, false, false, false, 1, {}, {KIND_TANK, 8, 3.01f}, 9.9f, 5, -1, 0, false},
    {"tank 1.98 lower", 10, 5, 0.1f, true, false, false, false, 1, {}, {KIND_TANK, 8, 3.02f}, 10, 5, -1, 0, true},
    {"generator to the right", 10, 5, 0.1f, false, true, false, false, 1, {}, {KIND_GEN, 12, 5}, 10, 5, 1, 0, true},
    {"flag above", 10, 5, 0.1f, false, false, true, false, 1, {}, {KIND_FLAG, 11, 7}, 10, 5, 0, 1, true},
    {"bullet does not block", 10, 5, 0.1f, true, false, false, false, 1, {}, {KIND_BULLET, 9, 5}, 9.9f, 5, -1, 0, false},
    {"nothing requested", 10.3f, 5, 0.1f, false, false, false, false, 1, {}, {}, 10.3f, 5, 1, 0, true},
};
// clang-format on

class MoveTankTest : public WorldTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTankTest, EndsWhereExpected) {
  const MoveCase& c = GetParam();
  for (auto [x, y] : c.bricks) setCell(x, y, CELL_INTACT_BRICK);
  kaTank* tank = addTank(c.x, c.y, 0);
  if (c.obstacle.kind != 0) {
    kaGameObject* o = c.obstacle.kind == KIND_TANK ? new kaTank : new kaGameObject;
    o->kind = c.obstacle.kind;
    o->x = c.obstacle.x;
    o->y = c.obstacle.y;
    o->active = 0;  // blocking ignores active and alive
    o->alive = 0;
    gObjects.append(o);
  }
  bool stayed = false;
  for (int i = 0; i < c.calls; ++i) stayed = moveTank(tank, c.step, c.left, c.right, c.up, c.down);
  EXPECT_NEAR(tank->x, c.endX, 1e-5);
  EXPECT_NEAR(tank->y, c.endY, 1e-5);
  // Stops on a grid line are exact, not merely close.
  if (c.endX == float(int(c.endX)) && c.stayed) {
    EXPECT_EQ(tank->x, c.endX);
  }
  if (c.endY == float(int(c.endY)) && c.stayed) {
    EXPECT_EQ(tank->y, c.endY);
  }
  EXPECT_EQ(tank->faceX, c.faceX);
  EXPECT_EQ(tank->faceY, c.faceY);
  EXPECT_EQ(stayed, c.stayed);
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveTankTest, testing::ValuesIn(MOVE_CASES),
                         [](const testing::TestParamInfo<MoveCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// ---------------------------------------------------------------------------------------------
// Track marks
// ---------------------------------------------------------------------------------------------
struct Mark {
  const zoTexCell* cell;
  float x, y;
};

void expectMarks(const std::vector<Mark>& marks) {
  ASSERT_EQ(gEffects.count, int(marks.size()));
  for (size_t i = 0; i < marks.size(); ++i) {
    auto* s = static_cast<kaSprite*>(gEffects[int(i)]);
    SCOPED_TRACE(i);
    EXPECT_EQ(std::memcmp(&s->cell, marks[i].cell, sizeof(zoTexCell)), 0);
    EXPECT_FLOAT_EQ(s->x, marks[i].x);
    EXPECT_FLOAT_EQ(s->y, marks[i].y);
    EXPECT_FLOAT_EQ(s->alpha, 0.8f);
    EXPECT_FLOAT_EQ(s->endAlpha, 0.0f);
    EXPECT_FLOAT_EQ(s->width, 1.0f);
    EXPECT_FLOAT_EQ(s->endWidth, 1.0f);
    EXPECT_FLOAT_EQ(s->rate, 0.3f);
    EXPECT_EQ(s->layer, -1);
  }
}

class TrackMarkTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Distinct cells, so a horizontal mark cannot pass for a vertical one.
    gCellTrackH = {0, 0.505f, 0.995f, 0.62f, 0.88f};
    gCellTrackV = {0, 0.505f, 0.87f, 0.62f, 0.755f};
  }
};

TEST_F(TrackMarkTest, MarksFollowTheRoundedPositionSeenBeforeTheMove) {
  kaTank* tank = addTank(9.4f, 5, 0);
  moveTank(tank, 0.2f, false, true, false, false);  // 9.4 -> 9.6: still column 9
  expectMarks({});
  moveTank(tank, 0.2f, false, true, false, false);  // starts at 9.6, which rounds to 10
  expectMarks({{&gCellTrackH, 10, 4.5f}, {&gCellTrackH, 10, 5.5f}});
  moveTank(tank, 0.2f, false, true, false, false);
  EXPECT_EQ(gEffects.count, 2);
}

TEST_F(TrackMarkTest, DirectlyWrittenPositionLeavesBothKinds) {
  kaTank* tank = addTank(12, 3, 0);
  tank->x = 15;  // as a return to the field writes it
  tank->y = 7;
  moveTank(tank, 0.1f, false, false, false, false);
  expectMarks({{&gCellTrackH, 15, 6.5f},
               {&gCellTrackH, 15, 7.5f},
               {&gCellTrackV, 14.5f, 7},
               {&gCellTrackV, 15.5f, 7}});
  EXPECT_EQ(tank->lastCellX, 15);
  EXPECT_EQ(tank->lastCellY, 7);
}

// ---------------------------------------------------------------------------------------------
// The player's step
// ---------------------------------------------------------------------------------------------
TEST_F(WorldTest, PlayerDrivesWithTheArrowKeys) {
  addPersistentObjects();
  gPlayer->x = 10;
  gPlayer->y = 10;
  gFrameMs = 25;  // 0.2 units at 0.008 per ms
  const struct {
    int key;
    float dx, dy;
  } cases[] = {{VK_LEFT, -0.2f, 0}, {VK_RIGHT, 0.2f, 0}, {VK_UP, 0, 0.2f}, {VK_DOWN, 0, -0.2f}};
  for (const auto& c : cases) {
    clearKeys();
    setKeyDown(c.key);
    float x = gPlayer->x, y = gPlayer->y;
    updatePlayer();
    EXPECT_NEAR(gPlayer->x - x, c.dx, 1e-5) << c.key;
    EXPECT_NEAR(gPlayer->y - y, c.dy, 1e-5) << c.key;
  }
}

TEST_F(WorldTest, PlayerReturnsAfterItsMark) {
  addPersistentObjects();
  setKeyDown(VK_LEFT);
  gPlayer->active = 0;
  gPlayer->x = 30;
  gPlayer->y = 50;
  gPlayer->spawnX = 12;
  gPlayer->respawnMs = 20000;
  gStage = 1;
  const struct {
    uint32_t timeMs;
    int marks;
    int active;
  } steps[] = {{19800, 0, 0}, {19801, 1, 0}, {19900, 1, 0}, {20000, 1, 0}, {20001, 1, 1}};
  for (const auto& s : steps) {
    gTimeMs = s.timeMs;
    updatePlayer();
    EXPECT_EQ(gEffects.count, s.marks) << s.timeMs;
    EXPECT_EQ(gPlayer->active, s.active) << s.timeMs;
  }
  auto* mark = static_cast<kaSprite*>(gEffects[0]);
  EXPECT_EQ(mark->x, 12.0f);
  EXPECT_EQ(mark->y, 15.0f);
  EXPECT_EQ(mark->width, 5.0f);
  EXPECT_EQ(mark->endWidth, 2.5f);
  EXPECT_FLOAT_EQ(mark->alpha, 0.2f);
  EXPECT_FLOAT_EQ(mark->endAlpha, 0.9f);
  EXPECT_EQ(mark->rate, 4.0f);
  EXPECT_EQ(mark->layer, 0);
  // Back at the return point facing up; it did not move in the update that brought it back.
  EXPECT_EQ(gPlayer->x, 12.0f);
  EXPECT_EQ(gPlayer->y, 15.0f);
  EXPECT_EQ(gPlayer->faceX, 0);
  EXPECT_EQ(gPlayer->faceY, 1);
}

}  // namespace
