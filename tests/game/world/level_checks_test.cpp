// The checks on a player's level: the outer columns, a clearable band for every stage, open start
// places; the shipped levels pass them all, and --level's reader reports each problem.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/world/level_checks.h"

namespace {

// A playable level: the bare frame, two generators for each stage, well inside each band.
kaLevelPicture playableLevel() {
  kaLevelPicture p;
  resetLevelPicture(p);
  // Rows 8, 30 and 44 each lie in the band of one stage only, clear of the shared rows 15 to 25,
  // and bullets reach columns 6 and 24. The cases below name these cells to take a generator away,
  // so moving one here changes what they test.
  for (int y : {8, 30, 44}) {
    p.tiles[pictureIndex(6, y)] = TILE_GENERATOR;
    p.tiles[pictureIndex(24, y)] = TILE_GENERATOR;
  }
  return p;
}

std::vector<std::string> problemsOf(const kaLevelPicture& picture) {
  // One report is reused by each call, so checkLevel has to start it afresh; the text is copied
  // into strings, which stay valid when the next call overwrites it.
  static kaLevelReport report;
  checkLevel(picture, report);
  std::vector<std::string> lines;
  // count can run one past the listed lines when there are too many problems, as the flood test
  // shows, so the second limit keeps the index inside the list.
  for (int i = 0; i < report.count && i < MAX_LEVEL_PROBLEMS; ++i)
    lines.push_back(report.problems[i].text);
  return lines;
}

void set(kaLevelPicture& p, int x, int y, kaTile tile) {
  p.tiles[pictureIndex(x, y)] = tile;
}

TEST(LevelChecksTest, APlayableLevelHasNoProblems) {
  EXPECT_TRUE(problemsOf(playableLevel()).empty());
}

TEST(LevelChecksTest, EachFaultIsOneLineNamingItsCellOrStage) {
  using Edit = void (*)(kaLevelPicture&);
  const struct {
    const char* name;
    Edit edit;
    std::vector<std::string> lines;  // each expected line contains this text, in order
  } cases[] = {
      {"an open cell in column 0",
       [](auto& p) { set(p, 0, 10, TILE_OPEN); },
       {"cell (0, 10) is open"}},
      {"a generator in column 31",
       [](auto& p) { set(p, 31, 40, TILE_GENERATOR); },
       {"cell (31, 40) is open"}},
      {"open outer column rows 5 to 7",
       [](auto& p) {
         // Neighbouring open cells in a column must be joined into one line with the first and
         // last row; three separate lines would fail the size check below.
         for (int y = 5; y <= 7; ++y) set(p, 31, y, TILE_OPEN);
       },
       {"cells (31, 5) to (31, 7) are open"}},
      {"bricks are a wall too", [](auto& p) { set(p, 0, 63, TILE_BRICK); }, {}},
      {"the whole left column open",
       [](auto& p) {
         for (int y = 0; y < MAP_ROWS; ++y) set(p, 0, y, TILE_OPEN);
       },
       {"cells (0, 0) to (0, 63) are open"}},
      {"stage 3 with one generator",
       [](auto& p) { set(p, 24, 44, TILE_OPEN); },
       {"stage 3 cannot be cleared: 1 of 2"}},
      {"no generators at all",
       [](auto& p) {
         for (int i = 0; i < MAP_CELLS; ++i)
           if (p.tiles[i] == TILE_GENERATOR) p.tiles[i] = TILE_OPEN;
       },
       {"stage 1 cannot", "stage 2 cannot", "stage 3 cannot"}},
      // Rows 15 to 25 lie in the bands of stages 1 and 2: two generators there serve one stage.
      {"stage 2's generators only where stage 1 needs them",
       [](auto& p) {
         set(p, 6, 8, TILE_OPEN), set(p, 24, 8, TILE_OPEN), set(p, 6, 30, TILE_OPEN);
         set(p, 24, 30, TILE_OPEN), set(p, 10, 20, TILE_GENERATOR), set(p, 20, 20, TILE_GENERATOR);
       },
       {"stage 2 cannot be cleared: 0 of 2"}},
      {"a third generator in the shared rows serves stage 2",
       [](auto& p) {
         set(p, 6, 30, TILE_OPEN), set(p, 24, 30, TILE_OPEN);
         set(p, 10, 20, TILE_GENERATOR), set(p, 20, 20, TILE_GENERATOR);
       },
       {}},
      {"a generator half below the band",
       [](auto& p) { set(p, 6, 8, TILE_OPEN), set(p, 6, 2, TILE_GENERATOR); },
       {"stage 1 cannot be cleared: 1 of 2"}},
      {"a generator bullets cannot reach",
       [](auto& p) { set(p, 6, 8, TILE_OPEN), set(p, 30, 8, TILE_GENERATOR); },
       {"stage 1 cannot be cleared: 1 of 2"}},
      {"a brick under the player",
       [](auto& p) { set(p, 11, 2, TILE_BRICK); },
       {"stage 1: cell (11, 2), where the player's tank starts"}},
      {"a block under the flag in stage 3",
       [](auto& p) { set(p, 15, 27, TILE_SOLID); },
       // the first enemy's start in stage 1 is where the flag stands in stage 3
       {"stage 1: cell (15, 27), where the first enemy tank starts",
        "stage 3: cell (15, 27), where the flag starts"}},
      {"a brick where the third enemy returns in stage 2",
       [](auto& p) { set(p, 26, 38, TILE_BRICK); },
       {"stage 2: cell (26, 38), where the third enemy tank starts"}},
      {"a generator on the second enemy's start",
       [](auto& p) { set(p, 2, 27, TILE_GENERATOR); },
       {"stage 1: cell (2, 27), where the second enemy tank starts"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case edits its own fresh copy, so no fault carries over to the next one.
    kaLevelPicture picture = playableLevel();
    c.edit(picture);
    const std::vector<std::string> lines = problemsOf(picture);
    // The sizes must match before the loop indexes both lists. The message may be built when no
    // problem was found, so it guards lines[0].
    ASSERT_EQ(lines.size(), c.lines.size()) << (lines.empty() ? "" : lines[0]);
    // Only a fragment has to match, but position by position, so the order of the problems is
    // checked as well as their wording.
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_NE(lines[i].find(c.lines[i]), std::string::npos) << lines[i];
  }
}

TEST(LevelChecksTest, AFloodOfProblemsEndsInOneLastLine) {
  kaLevelPicture picture;
  // Brick in the outer columns counts as wall, so these problems come from the stages, which have
  // no generators, and from the covered start places.
  for (int i = 0; i < MAP_CELLS; ++i) picture.tiles[i] = TILE_BRICK;
  static kaLevelReport report;
  checkLevel(picture, report);
  // count stops at one past the limit, which marks the overflow, while found goes on counting.
  EXPECT_EQ(report.count, MAX_LEVEL_PROBLEMS + 1);
  ASSERT_GT(report.found, MAX_LEVEL_PROBLEMS);
  // The last slot gives up its own problem for the summary, hence the + 1: with a limit of 10 and
  // 14 found, 9 would be listed and the line would say 5 more.
  EXPECT_EQ(std::string(report.problems[MAX_LEVEL_PROBLEMS - 1].text),
            "and " + std::to_string(report.found - MAX_LEVEL_PROBLEMS + 1) + " more problems")
      << "the listed ones and the count make every problem found";
}

TEST(LevelChecksTest, TheShippedLevelsPassEveryCheck) {
  for (int n = 0; n < 3; ++n) {
    const std::string path = "../media/level" + std::to_string(n) + ".bmp";
    SCOPED_TRACE(path);
    kaLevelPicture picture;
    kaLevelError error{};
    ASSERT_TRUE(readLevelBmpFile(path.c_str(), picture, error)) << error.text;
    const std::vector<std::string> lines = problemsOf(picture);
    // The message is evaluated only when the check fails, that is when the list has a first line
    // to show.
    EXPECT_TRUE(lines.empty()) << lines[0];
  }
}

// What ironflag --level prints: every line names the program and the file.
TEST(ReadPlayableLevelTest, RefusalsNameTheFileOnEveryLine) {
  // The process id keeps test runs going on at the same time out of each other's folder.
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
  // The whole text is compared: the column problem comes before the start place, and each has its
  // own prefix and line end.
  EXPECT_EQ(message, prefix + "cell (0, 10) is open: columns 0 and 31 must block every row\n" +
                         prefix +
                         "stage 1: cell (11, 2), where the player's tank starts, must be "
                         "open ground\n");

  // message still holds the two lines from before, so this also shows that it is replaced and not
  // appended to.
  EXPECT_FALSE(readPlayableLevel("ironflag", (folder / "none.bmp").c_str(), level, message));
  EXPECT_EQ(message, "ironflag: " + (folder / "none.bmp").string() +
                         ": cannot be opened: No such file or directory\n");
  std::filesystem::remove_all(folder);
}

}  // namespace
