// The level editor's state without a window: strokes, mirror, undo, stages, where files go, and
// Open and Save.
#include "game/editor/editor_state.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

kaEditorState& freshState() {
  static kaEditorState state;
  state = kaEditorState();
  newEditorLevel(state);
  return state;
}

uint8_t tileAt(const kaEditorState& s, int x, int y) {
  return s.picture.tiles[pictureIndex(x, y)];
}

void stroke(kaEditorState& s, std::vector<std::pair<int, int>> cells, bool clear = false) {
  beginStroke(s, cells[0].first, cells[0].second, clear);
  for (size_t i = 1; i < cells.size(); ++i) continueStroke(s, cells[i].first, cells[i].second);
  endStroke(s);
}

// The tiles that differ from a new level's frame, as (x, y, tile).
std::vector<std::tuple<int, int, int>> changes(const kaEditorState& s) {
  kaLevelPicture bare;
  newLevelFrame(bare);
  std::vector<std::tuple<int, int, int>> found;
  for (int x = 0; x < MAP_COLUMNS; ++x)
    for (int y = 0; y < MAP_ROWS; ++y)
      if (tileAt(s, x, y) != bare.tiles[pictureIndex(x, y)])
        found.emplace_back(x, y, tileAt(s, x, y));
  return found;
}

using Changes = std::vector<std::tuple<int, int, int>>;

TEST(EditorStrokeTest, ADragPaintsEveryCellOfTheLineBetweenItsPoints) {
  const struct {
    const char* name;
    std::vector<std::pair<int, int>> path;
    bool mirror;
    Changes want;
  } cases[] = {
      {"one cell", {{5, 9}}, false, {{5, 9, TILE_BRICK}}},
      {"a jump along a row",
       {{3, 4}, {6, 4}},
       false,
       {{3, 4, TILE_BRICK}, {4, 4, TILE_BRICK}, {5, 4, TILE_BRICK}, {6, 4, TILE_BRICK}}},
      {"a diagonal jump",
       {{8, 8}, {10, 6}},
       false,
       {{8, 8, TILE_BRICK}, {9, 7, TILE_BRICK}, {10, 6, TILE_BRICK}}},
      {"mirrored",
       {{2, 5}, {3, 5}},
       true,
       {{2, 5, TILE_BRICK}, {3, 5, TILE_BRICK}, {28, 5, TILE_BRICK}, {29, 5, TILE_BRICK}}},
      {"off the map and back",
       {{-3, 20}, {1, 20}},
       false,
       {{0, 20, TILE_BRICK}, {1, 20, TILE_BRICK}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kaEditorState& s = freshState();
    s.mirror = c.mirror;
    stroke(s, c.path);
    EXPECT_EQ(changes(s), c.want);
    EXPECT_EQ(s.undoDepth, 1);
  }
}

TEST(EditorStrokeTest, TheRightButtonPaintsOpenGroundAndAGeneratorIsOnePixel) {
  kaEditorState& s = freshState();
  s.tile = TILE_GENERATOR;
  stroke(s, {{10, 20}});
  EXPECT_EQ(changes(s), (Changes{{10, 20, TILE_GENERATOR}}));
  stroke(s, {{10, 20}, {10, 21}}, true);
  stroke(s, {{0, 30}}, true);  // the frame can be opened too; the checks say so
  EXPECT_EQ(changes(s), (Changes{{0, 30, TILE_OPEN}}));
  ASSERT_GE(s.report.count, 1);
  EXPECT_STREQ(s.report.problems[0].text,  // cells are named as image editors do: y from the top
               "cell (0, 33) is open: the side strips (columns 0, 1 and 28 to 31) are not drawn "
               "in play and must block for good: steel, or bricks out of every shot's reach");
}

TEST(EditorUndoTest, UndoesTheLastStrokesAsWholesUpToItsDepth) {
  kaEditorState& s = freshState();
  const int strokes = EDITOR_UNDO_STROKES + 3;
  for (int i = 0; i < strokes; ++i)
    stroke(s, {{1 + i % 30, 2 + i / 30}, {1 + i % 30, 10 + i / 30}});
  EXPECT_EQ(s.undoDepth, EDITOR_UNDO_STROKES);
  for (int i = 0; i < EDITOR_UNDO_STROKES; ++i) ASSERT_TRUE(undoStroke(s)) << i;
  EXPECT_FALSE(undoStroke(s));
  // What is left is the three strokes the ring could not keep, each whole.
  const Changes left = changes(s);
  EXPECT_EQ(left.size(), 3u * 9u);
  EXPECT_EQ(tileAt(s, 3, 10), TILE_BRICK);
  EXPECT_EQ(tileAt(s, 4, 2), TILE_OPEN);
  // Kept current: the strokes' bricks in column 1, under the side strip, and a first stage
  // without generators.
  ASSERT_EQ(s.report.count, 2);
  EXPECT_NE(std::strstr(s.report.problems[0].text, "cells (1, 53) to (1, 61) are bricks"), nullptr);
  EXPECT_NE(std::strstr(s.report.problems[1].text, "stage 1 cannot be cleared"), nullptr);
}

TEST(EditorStageTest, StagesShowTheirRowsAndStayWithinTheThree) {
  kaEditorState& s = freshState();
  const int asked[] = {0, 1, 2, 3, -1};
  const int shown[] = {0, 1, 2, 2, 0};
  for (int i = 0; i < 5; ++i) {
    showStage(s, asked[i]);
    EXPECT_EQ(s.stage, shown[i]);
    EXPECT_EQ(shownBottomRow(s), shown[i] * 12);
  }
}

class EditorFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = ::testing::TempDir() + "ironflag-editor-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    oldHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", (folder + "/home").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    setenv("HOME", oldHome.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    setPathsFolder("");
  }
  std::string folder, oldHome;
};

TEST_F(EditorFilesTest, NamesLiveInTheLevelsFolderAndPathsWhereTheySay) {
  const struct {
    const char* xdg;  // nullptr: unset
    const char* name;
    std::string want;
  } cases[] = {
      {"DATA", "mine.bmp", folder + "/data/ironflag/levels/mine.bmp"},
      {nullptr, "mine.bmp", folder + "/home/.local/share/ironflag/levels/mine.bmp"},
      {"", "mine.bmp", folder + "/home/.local/share/ironflag/levels/mine.bmp"},
      {"relative/data", "mine.bmp", folder + "/home/.local/share/ironflag/levels/mine.bmp"},
      {"DATA", "/tmp/x/mine.bmp", "/tmp/x/mine.bmp"},
      {"DATA", "./mine.bmp", "/home/player/./mine.bmp"},
      {"DATA", "levels/mine.bmp", "/home/player/levels/mine.bmp"},
  };
  setPathsFolder("/home/player");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.xdg) {
      unsetenv("XDG_DATA_HOME");
    } else {
      setenv("XDG_DATA_HOME", std::string(c.xdg) == "DATA" ? (folder + "/data").c_str() : c.xdg, 1);
    }
    char path[EDITOR_PATH_CAPACITY];
    levelPathOf(c.name, path, sizeof path);
    EXPECT_EQ(path, c.want);
  }
}

TEST_F(EditorFilesTest, SaveMakesTheFolderAndOpenReadsItBackOrKeepsThePicture) {
  kaEditorState& s = freshState();
  stroke(s, {{4, 4}, {8, 4}});
  std::snprintf(s.fileName, sizeof s.fileName, "mine.bmp");
  ASSERT_TRUE(saveEditorLevel(s)) << s.message;
  EXPECT_TRUE(std::filesystem::exists(folder + "/data/ironflag/levels/mine.bmp"));
  const Changes saved = changes(s);

  newEditorLevel(s);
  ASSERT_TRUE(openEditorLevel(s)) << s.message;
  EXPECT_EQ(changes(s), saved);
  EXPECT_EQ(s.undoDepth, 0);

  stroke(s, {{20, 20}});
  std::snprintf(s.fileName, sizeof s.fileName, "absent.bmp");
  EXPECT_FALSE(openEditorLevel(s));
  EXPECT_NE(std::string(s.message).find("absent.bmp: cannot be opened"), std::string::npos)
      << s.message;
  EXPECT_EQ(tileAt(s, 20, 20), TILE_BRICK);  // what the player had stays
  EXPECT_EQ(s.undoDepth, 1);

  s.fileName[0] = '\0';
  EXPECT_FALSE(saveEditorLevel(s));
  EXPECT_NE(std::string(s.message).find("give the level a file name"), std::string::npos);
}

}  // namespace
