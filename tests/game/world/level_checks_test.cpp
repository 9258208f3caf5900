// The checks on a player's level: the side strips, every stage clearable whichever generators go
// first and no scroll destroying one, open start places. Random levels are played out by the
// world's own rules: those that pass are always won, and every refusal shows in play.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "game/world/bullet.h"
#include "game/world/game_frame.h"
#include "game/world/level_checks.h"
#include "game/world/level_map.h"
#include "game/world/objects.h"
#include "game/world/play_state.h"
#include "tests/game/world/world_fixture.h"

namespace {

void set(kaLevelPicture& p, int x, int y, kaTile tile) {
  p.tiles[pictureIndex(x, y)] = tile;
}

// The frame the shipped levels have: steel under the side strips and in the rows never in play.
kaLevelPicture steelFrame() {
  kaLevelPicture p;
  resetLevelPicture(p);
  for (int x = 0; x < MAP_COLUMNS; ++x)
    for (int y = 0; y < MAP_ROWS; ++y)
      if (inSideStrip(x) || y < 2 || y >= 60) set(p, x, y, TILE_SOLID);
  return p;
}

// A playable level: two generators for each stage, in rows the stage before cannot reach.
kaLevelPicture playableLevel() {
  kaLevelPicture p = steelFrame();
  for (int y : {8, 33, 45}) {
    set(p, 6, y, TILE_GENERATOR);
    set(p, 24, y, TILE_GENERATOR);
  }
  return p;
}

const kaLevelReport& reportOf(const kaLevelPicture& picture) {
  static kaLevelReport report;
  checkLevel(picture, report);
  return report;
}

std::vector<std::string> problemsOf(const kaLevelPicture& picture) {
  const kaLevelReport& report = reportOf(picture);
  std::vector<std::string> lines;
  for (int i = 0; i < report.count && i < MAX_LEVEL_PROBLEMS; ++i)
    lines.push_back(report.problems[i].text);
  return lines;
}

TEST(LevelChecksTest, APlayableLevelHasNoProblems) {
  EXPECT_TRUE(problemsOf(playableLevel()).empty()) << problemsOf(playableLevel())[0];
}

TEST(LevelChecksTest, EachFaultIsOneLineNamingItsCellOrStage) {
  using Edit = void (*)(kaLevelPicture&);
  const struct {
    const char* name;
    Edit edit;
    std::vector<std::string> lines;  // each expected line contains this text, in order
  } cases[] = {
      // The side strips: columns 0, 1 and 28 to 31 are never drawn.
      {"an open cell in column 0",
       [](auto& p) { set(p, 0, 10, TILE_OPEN); },
       {"cell (0, 53) is open: the side strips"}},
      {"a generator in column 31",
       [](auto& p) { set(p, 31, 40, TILE_GENERATOR); },
       {"cell (31, 23) is open"}},
      {"open column 30, rows 5 to 7",
       [](auto& p) {
         for (int y = 5; y <= 7; ++y) set(p, 30, y, TILE_OPEN);
       },
       {"cells (30, 56) to (30, 58) are open"}},
      {"the whole left column open",
       [](auto& p) {
         for (int y = 0; y < MAP_ROWS; ++y) set(p, 0, y, TILE_OPEN);
       },
       {"cells (0, 0) to (0, 63) are open"}},
      {"bricks in column 1, where shots strike",
       [](auto& p) {
         for (int y = 20; y <= 21; ++y) set(p, 1, y, TILE_BRICK);
       },
       {"cells (1, 42) to (1, 43) are bricks a shot can break"}},
      {"a brick in column 28",
       [](auto& p) { set(p, 28, 40, TILE_BRICK); },
       {"cell (28, 23) is a brick a shot can break"}},
      {"bricks where no shot strikes stand for good",
       [](auto& p) {
         set(p, 0, 30, TILE_BRICK), set(p, 29, 30, TILE_BRICK), set(p, 31, 5, TILE_BRICK);
         set(p, 1, 1, TILE_BRICK), set(p, 28, 55, TILE_BRICK);
       },
       {}},
      // Generators: every stage clearable whichever go first.
      {"stage 3 with one generator",
       [](auto& p) { set(p, 24, 45, TILE_OPEN); },
       {"stage 3 cannot be cleared after you destroy (6, 55) and (24, 55) in stage 1, (6, 30) "
        "and (24, 30) in stage 2: 1 of the 2 generators it needs stand wholly inside its rows "
        "14-37"}},
      {"no generators at all",
       [](auto& p) {
         for (int i = 0; i < MAP_CELLS; ++i)
           if (p.tiles[i] == TILE_GENERATOR) p.tiles[i] = TILE_OPEN;
       },
       {"stage 1 cannot be cleared: 0 of the 2"}},
      {"a generator half below the band",
       [](auto& p) { set(p, 6, 8, TILE_OPEN), set(p, 6, 2, TILE_GENERATOR); },
       {"stage 1 cannot be cleared: 1 of the 2 generators it needs stand wholly inside its rows "
        "38-61, columns 1-29"}},
      // Rows 15 to 25 lie in the bands of stages 1 and 2: the player may take them in stage 1.
      {"stage 2's generators where stage 1 reaches them too",
       [](auto& p) {
         set(p, 6, 33, TILE_OPEN), set(p, 24, 33, TILE_OPEN);
         set(p, 10, 20, TILE_GENERATOR), set(p, 20, 20, TILE_GENERATOR);
       },
       {"stage 2: the scroll into it destroys the generator at (24, 55), left below the stage's "
        "bottom row, when you destroy (6, 55) and (10, 43) in stage 1",
        "stage 2: the scroll into it destroys the generator at (6, 55), left below the stage's "
        "bottom row, when you destroy (10, 43) and (20, 43) in stage 1",
        "stage 2 cannot be cleared after you destroy (10, 43) and (20, 43) in stage 1: 0 of the 2 "
        "generators it needs stand wholly inside its rows 26-49"}},
      // The three are alike to the rules: whichever is left, the scroll takes it.
      {"a third generator for stage 1 is left for the scroll",
       [](auto& p) { set(p, 12, 10, TILE_GENERATOR); },
       {"stage 2: the scroll into it destroys the generator at (12, 53), left below the stage's "
        "bottom row, when you destroy (6, 55) and (24, 55) in stage 1, and counts it for you"}},
      {"a generator the rising flag sweeps",
       [](auto& p) { set(p, 17, 16, TILE_GENERATOR); },
       {"stage 2: the scroll into it destroys the generator at (17, 47), in the rising flag's "
        "way, when you destroy (6, 55) and (24, 55) in stage 1",
        "stage 2: the scroll into it destroys the generator at (24, 55), left below the stage's "
        "bottom row, when you destroy (6, 55) and (17, 47) in stage 1"}},
      {"a generator in the flag's way into stage 3",
       [](auto& p) { set(p, 17, 28, TILE_GENERATOR); },
       {"stage 2: the scroll into it destroys the generator at (24, 55), left below the stage's "
        "bottom row, when you destroy (6, 55) and (17, 35) in stage 1",
        "stage 3: the scroll into it destroys the generator at (17, 35), in the rising flag's "
        "way, when you destroy (6, 55) and (24, 55) in stage 1, (6, 30) and (24, 30) in stage 2, "
        "and counts it for you: no generator may be left where a scroll reaches it"}},
      // Steel the tank cannot get through.
      {"stage 3's generators walled in by steel",
       [](auto& p) {
         for (int x = 3; x <= 9; ++x) set(p, x, 47, TILE_SOLID), set(p, x, 42, TILE_SOLID);
         for (int y = 42; y <= 47; ++y) set(p, 3, y, TILE_SOLID), set(p, 9, y, TILE_SOLID);
       },
       {"stage 3 cannot be cleared after you destroy (6, 55) and (24, 55) in stage 1, (6, 30) "
        "and (24, 30) in stage 2: 1 of the 2 generators it needs stand wholly inside its rows "
        "14-37, columns 1-29, where your tank can drive up to them"}},
      {"a pocket the first scroll can leave the tank in",
       [](auto& p) {
         for (int y = 15; y <= 19; ++y) set(p, 8, y, TILE_SOLID);
         for (int x = 2; x <= 8; ++x) set(p, x, 19, TILE_SOLID);
       },
       {"stage 2: your tank can be left at (3, 48) after the scroll, cut off"}},
      // Start places.
      {"a brick under the player",
       [](auto& p) { set(p, 11, 2, TILE_BRICK); },
       {"stage 1: cell (11, 61), where the player's tank starts"}},
      {"a block under the flag in stage 3",
       [](auto& p) { set(p, 15, 27, TILE_SOLID); },
       // the first enemy's start in stage 1 is where the flag stands in stage 3
       {"stage 1: cell (15, 36), where the first enemy tank starts",
        "stage 3: cell (15, 36), where the flag starts"}},
      {"a brick where the third enemy returns in stage 2",
       [](auto& p) { set(p, 26, 38, TILE_BRICK); },
       {"stage 2: cell (26, 25), where the third enemy tank starts"}},
      {"a generator next to the second enemy's start",
       [](auto& p) { set(p, 4, 52, TILE_GENERATOR); },
       {"stage 3: the generator at (4, 11) covers cells where the second enemy tank starts"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kaLevelPicture picture = playableLevel();
    c.edit(picture);
    const std::vector<std::string> lines = problemsOf(picture);
    std::string all;
    for (const std::string& line : lines) all += "\n  " + line;
    ASSERT_EQ(lines.size(), c.lines.size()) << all;
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_NE(lines[i].find(c.lines[i]), std::string::npos) << lines[i];
  }
}

TEST(LevelChecksTest, AFloodOfProblemsEndsInOneLastLine) {
  kaLevelPicture picture = playableLevel();
  for (int x = 0; x < MAP_COLUMNS; ++x)  // an open cell every other row under every strip
    for (int y = 0; y < MAP_ROWS; y += 2)
      if (inSideStrip(x)) set(picture, x, y, TILE_OPEN);
  const kaLevelReport& report = reportOf(picture);
  EXPECT_EQ(report.count, MAX_LEVEL_PROBLEMS + 1);
  ASSERT_GT(report.found, MAX_LEVEL_PROBLEMS);
  EXPECT_EQ(std::string(report.problems[MAX_LEVEL_PROBLEMS - 1].text),
            "and " + std::to_string(report.found - MAX_LEVEL_PROBLEMS + 1) + " more problems")
      << "the listed ones and the count make every problem found";
}

// The shipped levels pass, but for one pocket of level 2 (columns 2 to 6, map rows 15 to 18,
// walled by steel but for its bottom): a tank standing there when the first scroll ends is
// spared by it and can never drive out again, so as a player's level it would be refused.
TEST(LevelChecksTest, TheShippedLevelsPassEveryCheckButOnePocketOfLevel2) {
  const std::vector<std::string> want[3] = {
      {},
      {},
      {"stage 2: your tank can be left at (3, 48) after the scroll, cut off from where it comes "
       "back to in that stage, (12, 48)"}};
  for (int n = 0; n < 3; ++n) {
    const std::string path = "../media/level" + std::to_string(n) + ".bmp";
    SCOPED_TRACE(path);
    kaLevelPicture picture;
    kaLevelError error{};
    ASSERT_TRUE(readLevelBmpFile(path.c_str(), picture, error)) << error.text;
    EXPECT_EQ(problemsOf(picture), want[n]);
  }
}

// What ironflag --level prints: every line names the program and the file.
TEST(ReadPlayableLevelTest, RefusalsNameTheFileOnEveryLine) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ironflag-checks-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string good = (folder / "good.bmp").string();
  const std::string bad = (folder / "bad.bmp").string();
  kaLevelPicture picture = playableLevel();
  kaLevelError error{};
  ASSERT_TRUE(saveLevelBmpFile(good.c_str(), picture, error));
  set(picture, 0, 10, TILE_OPEN);
  set(picture, 11, 2, TILE_BRICK);
  ASSERT_TRUE(saveLevelBmpFile(bad.c_str(), picture, error));

  static kaLevelData level;
  std::string message;
  EXPECT_TRUE(readPlayableLevel("ironflag", good.c_str(), level, message));
  EXPECT_EQ(message, "");
  EXPECT_EQ(level.generatorCount, 6);

  EXPECT_FALSE(readPlayableLevel("ironflag", bad.c_str(), level, message));
  const std::string prefix = "ironflag: " + bad + ": ";
  EXPECT_EQ(message, prefix +
                         "cell (0, 53) is open: the side strips (columns 0, 1 and 28 to 31) are "
                         "not drawn in play and must block for good: steel, or bricks out of "
                         "every shot's reach\n" +
                         prefix +
                         "stage 1: cell (11, 61), where the player's tank starts, must be "
                         "open ground\n");

  EXPECT_FALSE(readPlayableLevel("ironflag", (folder / "none.bmp").c_str(), level, message));
  EXPECT_EQ(message, "ironflag: " + (folder / "none.bmp").string() +
                         ": cannot be opened: No such file or directory\n");
  std::filesystem::remove_all(folder);
}

// ---------------------------------------------------------------------------------------------
// Random levels played out in the world: its generators, its countdown, its stage scroll.
// ---------------------------------------------------------------------------------------------
class LevelPlayTest : public WorldTest {
 protected:
  // Loads the picture as ironflag --level does, with the five persistent objects placed.
  void startOn(const kaLevelPicture& picture) {
    WorldTest::SetUp();  // stage 0 playing, the band at its start
    addPersistentObjects();
    static kaLevelData data;
    levelDataFromPicture(picture, data);
    setCustomLevel(data);
    loadLevelMap(0);
    gLives = 1000;  // the scroll may catch the tanks; that is not what is played here
  }

  static kaGameObject* generatorAt(int x, int y) {
    for (int i = 0; i < gObjects.count; ++i) {
      kaGameObject* o = gObjects[i];
      if (o->kind == KIND_GEN && o->alive != 0 && o->x == x && o->y == y) return o;
    }
    return nullptr;
  }

  // What a player's bullet does to a generator, then the scroll it may start, to its end.
  void destroy(kaGameObject* generator) {
    generator->hit();
    runScroll();
  }

  // The world's scroll into the next stage, with no generator destroyed.
  static void scrollEmpty() {
    gStage += 1;
    gScrolling = 1;
    gScrollProgress = 0.0f;
    runScroll();
  }

  static void runScroll() {
    removeDead(gObjects);
    for (int pass = 0; gScrolling && pass < 1000; ++pass) {
      removeDead(gObjects);
      updateStageScroll();
      advanceStageScroll();
    }
    removeDead(gObjects);
  }

  // Where a tank centred on a corner can drive in the world's map from (x, y), its centre's row
  // within [low, high]: not through steel, nor bricks no shot breaks, nor the flag; bricks it
  // shoots away.
  using Places = std::vector<std::vector<bool>>;
  static Places drive(int x, int y, int low, int high) {
    auto blocked = [](int cx, int cy) {
      const int code = cellCode(cx, cy);
      const bool shootable = cx >= 1 && cx <= 28 && cy >= 2 && cy <= 51;
      const bool flag = std::fabs(cx + 0.5f - gFlag->x) < 1 && std::fabs(cy + 0.5f - gFlag->y) < 1;
      return code == CELL_SOLID || (code == CELL_BRICK && !shootable) || flag;
    };
    auto free = [&](int cx, int cy) {
      return cx >= 1 && cx < MAP_COLUMNS && cy >= low && cy <= high && !blocked(cx - 1, cy - 1) &&
             !blocked(cx, cy - 1) && !blocked(cx - 1, cy) && !blocked(cx, cy);
    };
    Places at(MAP_COLUMNS, std::vector<bool>(MAP_ROWS, false));
    if (!free(x, y)) return at;
    std::vector<std::pair<int, int>> queue{{x, y}};
    at[x][y] = true;
    for (size_t i = 0; i < queue.size(); ++i) {
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int nx = queue[i].first + dx, ny = queue[i].second + dy;
        if (free(nx, ny) && !at[nx][ny]) at[nx][ny] = true, queue.push_back({nx, ny});
      }
    }
    return at;
  }

  static bool nextTo(const Places& at, int gx, int gy) {
    auto stands = [&](int x, int y) {
      return x >= 0 && x < MAP_COLUMNS && y >= 0 && y < MAP_ROWS && at[x][y];
    };
    for (int d = -1; d <= 1; ++d)
      if (stands(gx + d, gy - 2) || stands(gx + d, gy + 2) || stands(gx - 2, gy + d) ||
          stands(gx + 2, gy + d))
        return true;
    return false;
  }

  // Generators whose whole 2 x 2 stands inside the band's rows, in the columns shots reach, with
  // a place right next to them that the player's tank drives to from where it comes back.
  static int generatorsTheTankReaches() {
    // The band's rows as the scroll leaves them, to the last fraction of a row: the stage's.
    const int bottom = stageBandBottom(gStage);
    const Places at = drive(12, bottom + 1, bottom + 1, bottom + 25);
    int count = 0;
    for (int i = 0; i < gObjects.count; ++i) {
      const kaGameObject* o = gObjects[i];
      if (o->kind != KIND_GEN || o->alive == 0) continue;
      const bool rows = o->y - 1 >= bottom && o->y <= gBandTop - 1;
      const bool columns = o->x >= FIRST_OPEN_COLUMN - 1 && o->x <= LAST_OPEN_COLUMN + 1;
      if (rows && columns && nextTo(at, static_cast<int>(o->x), static_cast<int>(o->y))) ++count;
    }
    return count;
  }

  // Plays with kills chosen at random among the generators a shot can reach in the stage;
  // true when the level is completed.
  bool playAtRandom(std::mt19937& random) {
    for (int kills = 0; kills < 200; ++kills) {
      if (gPlayState == STATE_LEVEL_DONE) return true;
      std::vector<kaGameObject*> reachable;
      for (int i = 0; i < gObjects.count; ++i) {
        kaGameObject* o = gObjects[i];
        const int x = static_cast<int>(o->x), y = static_cast<int>(o->y);
        if (o->kind == KIND_GEN && generatorReach(x, y, gStage) != REACH_NONE)
          reachable.push_back(o);
      }
      if (reachable.empty()) return false;
      destroy(reachable[random() % reachable.size()]);
    }
    return false;
  }

  // Plays the kills a problem names, in its order; false when one is not there to destroy.
  bool replay(const kaLevelProblem& problem) {
    for (int i = 0; i < problem.historyCount; ++i) {
      kaGameObject* g = generatorAt(problem.history[i].x, problem.history[i].y);
      if (g == nullptr || gStage != problem.history[i].stage) return false;
      // The last kill of a sweep's history starts the scroll that the check says sweeps: it is
      // watched below, so it is made here without running the scroll.
      if (i + 1 == problem.historyCount && problem.kind == PROBLEM_SCROLL_SWEEPS) {
        g->hit();
        return true;
      }
      destroy(g);
    }
    return true;
  }

  void expectFaultShows(const kaLevelPicture& picture, const kaLevelProblem& problem) {
    SCOPED_TRACE(problem.text);
    startOn(picture);
    switch (problem.kind) {
      case PROBLEM_SIDE_STRIP_OPEN:
        for (int y = problem.y; y <= problem.y2; ++y) EXPECT_EQ(cellCode(problem.x, y), CELL_EMPTY);
        EXPECT_TRUE(inSideStrip(problem.x));
        break;
      case PROBLEM_SIDE_STRIP_BRICK:
        expectShotBreaks(problem.x, problem.y);
        break;
      case PROBLEM_STAGE_STUCK: {
        ASSERT_TRUE(replay(problem));
        EXPECT_EQ(gStage, problem.stage);
        EXPECT_NE(gPlayState, STATE_LEVEL_DONE);
        EXPECT_LT(generatorsTheTankReaches(), gGenCountdown + 1);
        break;
      }
      case PROBLEM_SCROLL_SWEEPS: {
        ASSERT_TRUE(replay(problem));
        kaGameObject* swept = generatorAt(problem.x, problem.y);
        ASSERT_NE(swept, nullptr);
        ASSERT_EQ(gScrolling, 1);
        runScroll();
        EXPECT_EQ(generatorAt(problem.x, problem.y), nullptr);  // the scroll destroyed it
        EXPECT_EQ(gStage, problem.stage);
        break;
      }
      case PROBLEM_START_PLACE: {
        const bool blocked = cellCode(problem.x, problem.y) != CELL_EMPTY;
        bool covered = false;
        for (int i = 0; i < gObjects.count; ++i) {
          const kaGameObject* o = gObjects[i];
          covered |= o->kind == KIND_GEN && std::fabs(o->x - problem.x) <= 1 &&
                     std::fabs(o->y - problem.y) <= 1;
        }
        EXPECT_TRUE(blocked || covered);
        break;
      }
      case PROBLEM_CUT_OFF: {
        // Reached in the stage before and during its scroll, and still in the band after it
        // (the scroll spares a tank there), but not from where the tank comes back.
        for (int stage = 1; stage < problem.stage; ++stage) scrollEmpty();
        const int before = stageBandBottom(gStage), bottom = before + 12;
        EXPECT_TRUE(drive(12, before + 1, before + 1, bottom + 25)[problem.x][problem.y]);
        scrollEmpty();
        EXPECT_EQ(gStage, problem.stage);
        EXPECT_FALSE(drive(12, bottom + 1, bottom + 1, bottom + 25)[problem.x][problem.y]);
        EXPECT_GE(problem.y, bottom + 1);
        break;
      }
      case PROBLEM_TOO_MANY:
        break;
    }
  }

  // A player's bullet resting on a corner of the brick, twice, in the band of a stage whose rows
  // hold it: the brick is gone.
  void expectShotBreaks(int x, int y) {
    int stage = y < 24 ? 0 : (y < 38 ? 1 : 2);
    gBandBottom = static_cast<float>(stageBandBottom(stage));
    gBandTop = gBandBottom + 24.0f;
    const int ix = x == LAST_OPEN_COLUMN ? x : x + 1;
    for (int shot = 0; shot < 2; ++shot) {
      kaBullet* bullet = new kaBullet;
      bullet->kind = KIND_BULLET;
      bullet->owner = gPlayer;
      bullet->x = static_cast<float>(ix);
      bullet->y = static_cast<float>(y);
      gObjects.append(bullet);
      updateBullets();
      removeDead(gObjects);
    }
    EXPECT_EQ(cellCode(x, y), CELL_EMPTY);
  }
};

// Bricks and steel scattered inside, generators mostly in each stage's own rows, now and then
// one anywhere, and now and then a fault in the side strips or on a start place.
kaLevelPicture randomLevel(std::mt19937& random) {
  kaLevelPicture p = steelFrame();
  auto pick = [&](int from, int to) { return from + static_cast<int>(random() % (to - from + 1)); };
  for (int i = pick(0, 120); i > 0; --i) set(p, pick(2, 27), pick(2, 59), TILE_BRICK);
  for (int i = pick(0, 30); i > 0; --i) set(p, pick(2, 27), pick(2, 59), TILE_SOLID);
  // Rows of each stage that the stage before cannot reach; two generators there is the design
  // that passes, one or three the usual faults.
  const int rows[LEVEL_STAGES][2] = {{3, 25}, {31, 37}, {43, 49}};
  for (int stage = 0; stage < LEVEL_STAGES; ++stage) {
    const int counts[] = {2, 2, 2, 1, 3};
    for (int i = counts[random() % 5]; i > 0; --i)
      set(p, pick(2, 27), pick(rows[stage][0], rows[stage][1]), TILE_GENERATOR);
  }
  if (random() % 3 == 0) set(p, pick(2, 27), pick(1, 58), TILE_GENERATOR);
  if (random() % 8 == 0) set(p, pick(0, 1), pick(0, 63), random() % 2 ? TILE_BRICK : TILE_OPEN);
  if (random() % 8 == 0) set(p, pick(28, 31), pick(0, 63), TILE_BRICK);
  // Open start places, most of the time.
  if (random() % 6 != 0) {
    for (int stage = 0; stage < LEVEL_STAGES; ++stage)
      for (int cx : {12, 15, 3, 27})
        for (int cy : {3, 27})
          for (int x = cx - 1; x <= cx; ++x)
            for (int y = cy - 1; y <= cy; ++y) set(p, x, y + stage * 12, TILE_OPEN);
  }
  return p;
}

TEST_F(LevelPlayTest, LevelsThatPassAreWonWhicheverGeneratorsGoFirstAndRefusalsShowInPlay) {
  std::mt19937 random(31);
  int passed = 0, refused = 0;
  for (int level = 0; level < 400; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const kaLevelPicture picture = randomLevel(random);
    static kaLevelReport report;
    checkLevel(picture, report);
    if (report.count == 0) {
      ++passed;
      for (int play = 0; play < 12; ++play) {
        startOn(picture);
        ASSERT_TRUE(playAtRandom(random)) << "stuck in stage " << gStage + 1;
      }
      continue;
    }
    ++refused;
    for (int i = 0; i < report.count && i < MAX_LEVEL_PROBLEMS; ++i)
      expectFaultShows(picture, report.problems[i]);
  }
  // Both sides are played often enough to mean something.
  EXPECT_GT(passed, 40);
  EXPECT_GT(refused, 40);
}

}  // namespace
