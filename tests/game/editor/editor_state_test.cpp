// The level editor's state without a window: strokes, mirror, undo, stages, the new level's
// frame, where files go, Open and Save, and the question about unsaved changes.
#include "game/editor/editor_state.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Returns the one static state, reset and given a new level. A second call resets the same object,
// so a reference kept from an earlier call sees the reset too.
kaEditorState& freshState() {
  static kaEditorState state;
  state = kaEditorState();
  newEditorLevel(state);
  return state;
}

// Cell (x, y) has y counted from the bottom of the map, while the checks' messages count from the
// top.
uint8_t tileAt(const kaEditorState& s, int x, int y) {
  return s.picture.tiles[pictureIndex(x, y)];
}

// One whole drag: begin on the first cell, continue to each later point, then end, which makes it
// one step for undo. The list needs at least one cell, since cells[0] is read unchecked.
// Neighbouring points may lie far apart; continueStroke fills the cells between. Whether the
// stroke clears is settled once, at its start.
void stroke(kaEditorState& s, std::vector<std::pair<int, int>> cells, bool clear = false) {
  beginStroke(s, cells[0].first, cells[0].second, clear);
  for (size_t i = 1; i < cells.size(); ++i) continueStroke(s, cells[i].first, cells[i].second);
  endStroke(s);
}

// The tiles that differ from a new level's frame, as (x, y, tile).
std::vector<std::tuple<int, int, int>> changes(const kaEditorState& s) {
  // The comparison is with a frame built here, not with an earlier copy of s, so a stroke that was
  // undone or painted over leaves no trace in the result.
  kaLevelPicture bare;
  newLevelFrame(bare);
  std::vector<std::tuple<int, int, int>> found;
  // Columns are the outer loop, so the result is sorted by x and then y. Expected lists must be in
  // that order whichever way the stroke ran: the mirrored case paints 2 and 3, and their images 29
  // and 28 are listed as 28, 29.
  for (int x = 0; x < MAP_COLUMNS; ++x)
    for (int y = 0; y < MAP_ROWS; ++y)
      if (tileAt(s, x, y) != bare.tiles[pictureIndex(x, y)])
        found.emplace_back(x, y, tileAt(s, x, y));
  return found;
}

using Changes = std::vector<std::tuple<int, int, int>>;

// The mirror maps column x to 31 - x, so 2 gives 29 and 3 gives 28. Cells off the map are dropped
// without ending the stroke: from x = -3 to 1 just columns 0 and 1 are painted. Those columns are
// steel in a new level, so brick over them counts as a change.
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
    // However many cells a drag covers, mirrored ones included, it takes one place in the undo
    // history.
    EXPECT_EQ(s.undoDepth, 1);
  }
}

// The tile stays TILE_GENERATOR throughout, so this also shows that a clearing stroke ignores the
// chosen tile. Cell (10, 21) was open already and adds no change.
TEST(EditorStrokeTest, TheRightButtonPaintsOpenGroundAndAGeneratorIsOnePixel) {
  kaEditorState& s = freshState();
  s.tile = TILE_GENERATOR;
  stroke(s, {{10, 20}});
  EXPECT_EQ(changes(s), (Changes{{10, 20, TILE_GENERATOR}}));
  stroke(s, {{10, 20}, {10, 21}}, true);
  stroke(s, {{0, 30}}, true);  // the frame can be opened too; the checks say so
  EXPECT_EQ(changes(s), (Changes{{0, 30, TILE_OPEN}}));
  ASSERT_GE(s.report.count, 1);
  // The stroke opened row 30 from the bottom, which the message gives as 63 - 30 = 33.
  EXPECT_STREQ(s.report.problems[0].text,  // cells are named as image editors do: y from the top
               "cell (0, 33) is open: the side strips (columns 0, 1 and 28 to 31) are not drawn "
               "in play and must block for good: steel, or bricks out of every shot's reach");
}

TEST(EditorUndoTest, UndoesTheLastStrokesAsWholesUpToItsDepth) {
  kaEditorState& s = freshState();
  const int strokes = EDITOR_UNDO_STROKES + 3;
  // Stroke i is a vertical line of nine cells in column 1 + i % 30, from row 2 + i / 30 up to row
  // 10 + i / 30. Strokes 0, 1 and 2 thus fill columns 1 to 3, rows 2 to 10; from stroke 30 on the
  // columns repeat one row higher.
  for (int i = 0; i < strokes; ++i)
    stroke(s, {{1 + i % 30, 2 + i / 30}, {1 + i % 30, 10 + i / 30}});
  // The depth stops at the ring's size: each further stroke pushes out the oldest one, whose cells
  // then stay painted for good.
  EXPECT_EQ(s.undoDepth, EDITOR_UNDO_STROKES);
  for (int i = 0; i < EDITOR_UNDO_STROKES; ++i) ASSERT_TRUE(undoStroke(s)) << i;
  // With the history empty, undo reports false and leaves the picture alone.
  EXPECT_FALSE(undoStroke(s));
  // What is left is the three strokes the ring could not keep, each whole.
  const Changes left = changes(s);
  EXPECT_EQ(left.size(), 3u * 9u);
  // (3, 10) is the top of stroke 2, the last one pushed out. (4, 2) below is the start of stroke
  // 3, the oldest still held, so it must be open again.
  EXPECT_EQ(tileAt(s, 3, 10), TILE_BRICK);
  EXPECT_EQ(tileAt(s, 4, 2), TILE_OPEN);
  // Kept current: the strokes' bricks in column 1, under the side strip, and a first stage
  // without generators.
  ASSERT_EQ(s.report.count, 2);
  // Column 1, rows 2 to 10 from the bottom, reads as 63 - 10 = 53 to 63 - 2 = 61 in the message.
  EXPECT_NE(std::strstr(s.report.problems[0].text, "cells (1, 53) to (1, 61) are bricks"), nullptr);
  EXPECT_NE(std::strstr(s.report.problems[1].text, "stage 1 cannot be cleared"), nullptr);
}

// A stage outside 0 to 2 is clamped to the nearest one: 3 shows stage 2 and -1 shows stage 0. The
// bottom rows shown are therefore 0, 12 and 24.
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

TEST(EditorNewLevelTest, TheFrameIsTheShippedLevelsAndOnlyGeneratorsAreMissing) {
  kaEditorState& s = freshState();
  // A new level has nothing to lose, so New, Open or Close right after it need not ask.
  EXPECT_FALSE(hasUnsavedChanges(s));
  for (int y : {0, 1, 30, 60, 63}) {
    for (int x : {0, 1, 28, 29, 30, 31}) EXPECT_EQ(tileAt(s, x, y), TILE_SOLID) << x << ", " << y;
  }
  for (int x = 2; x < 28; ++x) {
    EXPECT_EQ(tileAt(s, x, 1), TILE_SOLID) << x;
    EXPECT_EQ(tileAt(s, x, 60), TILE_SOLID) << x;
  }
  // The flag's bricks: "#..#" on rows 2 and 3, "####" on row 4, columns 13 to 16.
  for (int y : {2, 3}) {
    EXPECT_EQ(tileAt(s, 13, y), TILE_BRICK);
    EXPECT_EQ(tileAt(s, 14, y), TILE_OPEN);
    EXPECT_EQ(tileAt(s, 15, y), TILE_OPEN);
    EXPECT_EQ(tileAt(s, 16, y), TILE_BRICK);
  }
  for (int x = 13; x <= 16; ++x) EXPECT_EQ(tileAt(s, x, 4), TILE_BRICK);
  // What the checks still want is two generators a stage (the first stage that cannot be
  // cleared is named); with them, each out of the stage before's reach, the level is playable.
  ASSERT_EQ(s.report.count, 1);
  EXPECT_FALSE(readyToPlay(s));
  EXPECT_NE(std::string(s.message).find("fails 1 check,"), std::string::npos) << s.message;
  s.tile = TILE_GENERATOR;
  // Six strokes of one cell each, two generators for each stage; the loop of six undos below
  // depends on that number.
  for (int y : {8, 33, 45}) {
    stroke(s, {{6, y}});
    stroke(s, {{24, y}});
  }
  EXPECT_EQ(s.report.count, 0) << s.report.problems[0].text;
  EXPECT_TRUE(readyToPlay(s));
  EXPECT_TRUE(hasUnsavedChanges(s));
  for (int i = 0; i < 6; ++i) undoStroke(s);
  EXPECT_FALSE(hasUnsavedChanges(s));  // undone back to what was saved
}

// Only a dot inside the last part of the path starts an extension, so "v1.2/mine" still gets one.
// A leading dot (".hidden") or a closing one ("mine.") does not count either. An extension already
// there is kept, whatever it is and in its own case. A name that is empty or ends in a slash names
// no file and is left as it is.
TEST(EditorNamesTest, ANameWithoutAnExtensionGetsBmp) {
  const struct {
    const char* name;
    const char* want;
  } cases[] = {
      {"mine", "mine.bmp"},     {"mine.bmp", "mine.bmp"},       {"mine.BMP", "mine.BMP"},
      {"my.level", "my.level"}, {"v1.2/mine", "v1.2/mine.bmp"}, {".hidden", ".hidden.bmp"},
      {"mine.", "mine..bmp"},   {"levels/", "levels/"},         {"", ""},
  };
  for (const auto& c : cases) {
    char out[EDITOR_NAME_CAPACITY];
    levelFileName(c.name, out, sizeof out);
    EXPECT_STREQ(out, c.want) << c.name;
  }
}

// Gives each test an empty folder and points HOME and XDG_DATA_HOME into it, so that saving under
// a bare name stays away from the real user's levels.
class EditorFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = ::testing::TempDir() + "ironflag-editor-" + std::to_string(getpid());
    // The folder's name holds just the process id, so tests in one process share it; leftovers of
    // a run that broke off are removed first.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Copied into a string before HOME is set, because setenv may invalidate the pointer getenv
    // returned.
    oldHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", (folder + "/home").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
  }
  // The environment and the paths folder belong to the whole process and would otherwise carry
  // over into the next test.
  void TearDown() override {
    std::filesystem::remove_all(folder);
    setenv("HOME", oldHome.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    setPathsFolder("");
  }
  // Where a bare name goes while XDG_DATA_HOME is as SetUp left it. SetUp does not create this
  // folder, so tests can check who does.
  std::string levels() const { return folder + "/data/ironflag/levels"; }
  static std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  static void write(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file when
    // write returns.
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string folder, oldHome;
};

// A name without a slash goes to the levels folder. One with a slash is taken from the paths
// folder, or as it stands if absolute, and "./" is not tidied away. XDG_DATA_HOME counts only if
// it is an absolute path; unset, empty or relative, it gives way to .local/share under HOME.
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
      // "DATA" in the table stands for the fixture's data folder. The temporary string lives until
      // setenv returns, and setenv keeps its own copy.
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

  // Wipes the stroke but leaves fileName, which the open that follows relies on to find mine.bmp.
  newEditorLevel(s);
  ASSERT_TRUE(openEditorLevel(s)) << s.message;
  EXPECT_EQ(changes(s), saved);
  // Opening empties the history, so undo cannot mix strokes of the previous picture into this one.
  EXPECT_EQ(s.undoDepth, 0);

  stroke(s, {{20, 20}});
  std::snprintf(s.fileName, sizeof s.fileName, "absent.bmp");
  EXPECT_FALSE(openEditorLevel(s));
  EXPECT_NE(std::string(s.message).find("absent.bmp: cannot be opened"), std::string::npos)
      << s.message;
  EXPECT_EQ(tileAt(s, 20, 20), TILE_BRICK);  // what the player had stays
  // The failed open keeps the history as well as the picture, so the stroke can still be undone.
  EXPECT_EQ(s.undoDepth, 1);

  s.fileName[0] = '\0';
  EXPECT_FALSE(saveEditorLevel(s));
  EXPECT_NE(std::string(s.message).find("give the level a file name"), std::string::npos);
}

// An existing file may be replaced only if its contents read as a level: neither the name
// photo.bmp nor its leading "BM" is enough. A missing folder in a typed path is refused, not
// created, since it is likely a typing slip.
TEST_F(EditorFilesTest, SaveReplacesOnlyLevelPicturesAndMakesNoFolderButTheLevelsFolder) {
  kaEditorState& s = freshState();
  stroke(s, {{4, 4}});
  setPathsFolder(folder.c_str());
  write(folder + "/notes.txt", "my notes\n");
  write(folder + "/photo.bmp", "BM not a level at all");
  std::filesystem::create_directories(folder + "/sub");
  std::filesystem::create_symlink(folder + "/notes.txt", folder + "/link.bmp");
  const struct {
    const char* name;
    const char* says;  // in the message
  } refused[] = {
      {"notes.txt", "is not a level picture"}, {"photo.bmp", "is not a level picture"},
      {"link.bmp", "is not a level picture"},  // what the link leads to counts
      {"sub/", "give the level a file name"},  {"typo/mine.bmp", "does not exist"},
      {"typo/deeper/mine", "does not exist"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    // The "./" makes each name a path from the paths folder, here the test's own, instead of a
    // bare name in the levels folder.
    std::snprintf(s.fileName, sizeof s.fileName, "./%s", c.name);
    EXPECT_FALSE(saveEditorLevel(s));
    EXPECT_NE(std::string(s.message).find(c.says), std::string::npos) << s.message;
    EXPECT_TRUE(hasUnsavedChanges(s));
  }
  EXPECT_EQ(contents(folder + "/notes.txt"), "my notes\n");
  EXPECT_EQ(contents(folder + "/photo.bmp"), "BM not a level at all");
  // The refused save neither wrote through the link nor put a file in its place.
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "/link.bmp"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/typo"));
  // None of the names so far was a bare one, so nothing should have made the levels folder.
  EXPECT_FALSE(std::filesystem::exists(levels()));

  // A level picture is replaced; a bare name makes the levels folder.
  std::snprintf(s.fileName, sizeof s.fileName, "./sub/mine");
  ASSERT_TRUE(saveEditorLevel(s)) << s.message;
  // Saving writes the completed name back, so the name field shows the file really written.
  EXPECT_STREQ(s.fileName, "./sub/mine.bmp");
  stroke(s, {{5, 5}});
  // The second save finds the file of the first, which reads as a level and may be replaced.
  ASSERT_TRUE(saveEditorLevel(s)) << s.message;
  EXPECT_FALSE(hasUnsavedChanges(s));
  std::snprintf(s.fileName, sizeof s.fileName, "mine");
  ASSERT_TRUE(saveEditorLevel(s)) << s.message;
  EXPECT_TRUE(std::filesystem::is_regular_file(levels() + "/mine.bmp"));
}

TEST_F(EditorFilesTest, ATypedNameInTheWindowsCodeIsSavedInUtf8) {
  kaEditorState& s = freshState();
  // The code is Windows-1252: E9 is U+00E9, two bytes in UTF-8, and 80 is U+20AC, three bytes.
  // Typing only converts the name; ".bmp" is added when the level is saved.
  setTypedFileName(s, "caf\xE9 \x80");  // "café €" as the window's character messages bring it
  EXPECT_STREQ(s.fileName, "caf\xC3\xA9 \xE2\x82\xAC");
  ASSERT_TRUE(saveEditorLevel(s)) << s.message;
  EXPECT_TRUE(std::filesystem::is_regular_file(levels() + "/caf\xC3\xA9 \xE2\x82\xAC.bmp"));
  EXPECT_STREQ(s.documentName, "caf\xC3\xA9 \xE2\x82\xAC.bmp");
}

// The question on New, Open and Close: each answer, with the file it saves and what follows.
TEST_F(EditorFilesTest, UnsavedStrokesAskBeforeNewOpenOrCloseAndTheAnswerDecides) {
  // Close leaves the picture alone, so its stroke stays whatever the answer; New and Open replace
  // the picture unless the answer is Cancel.
  const struct {
    kaEditorAction action;
    kaEditorAnswer answer;
    kaEditorAction done;
    bool strokeKept;  // the stroke still in the picture afterwards
    bool savedToOld;  // old.bmp now holds the stroke
  } cases[] = {
      {EDITOR_NEW, EDITOR_SAVE, EDITOR_NEW, false, true},
      {EDITOR_NEW, EDITOR_DISCARD, EDITOR_NEW, false, false},
      {EDITOR_NEW, EDITOR_CANCEL, EDITOR_NO_ACTION, true, false},
      {EDITOR_OPEN, EDITOR_SAVE, EDITOR_OPEN, false, true},
      {EDITOR_OPEN, EDITOR_DISCARD, EDITOR_OPEN, false, false},
      {EDITOR_OPEN, EDITOR_CANCEL, EDITOR_NO_ACTION, true, false},
      {EDITOR_CLOSE, EDITOR_SAVE, EDITOR_CLOSE, true, true},
      {EDITOR_CLOSE, EDITOR_DISCARD, EDITOR_CLOSE, true, false},
      {EDITOR_CLOSE, EDITOR_CANCEL, EDITOR_NO_ACTION, true, false},
  };
  kaEditorState& s = freshState();
  std::snprintf(s.fileName, sizeof s.fileName, "other.bmp");
  ASSERT_TRUE(saveEditorLevel(s));  // an empty level to open
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.action) + " " + std::to_string(c.answer));
    newEditorLevel(s);
    std::snprintf(s.fileName, sizeof s.fileName, "old.bmp");
    // Writes old.bmp without the stroke again, so a save made by the previous case cannot pass for
    // one made by this case.
    ASSERT_TRUE(saveEditorLevel(s));
    // Nothing unsaved: every action is done at once.
    ASSERT_TRUE(requestEditorAction(s, EDITOR_CLOSE));
    stroke(s, {{7, 7}});
    // The name field now says what to open, while the strokes still belong to old.bmp. The
    // question must name that file, and Save must write there and not over other.bmp.
    if (c.action == EDITOR_OPEN) std::snprintf(s.fileName, sizeof s.fileName, "other");
    EXPECT_FALSE(requestEditorAction(s, c.action));
    EXPECT_EQ(s.pending, c.action);
    EXPECT_STREQ(questionFileName(s), "old.bmp");
    EXPECT_EQ(tileAt(s, 7, 7), TILE_BRICK);  // nothing happened yet
    // The answer also carries out New or Open and returns the action done, or EDITOR_NO_ACTION
    // when nothing follows.
    EXPECT_EQ(answerEditorQuestion(s, c.answer), c.done);
    EXPECT_EQ(s.pending, EDITOR_NO_ACTION);
    EXPECT_EQ(tileAt(s, 7, 7) == TILE_BRICK, c.strokeKept);
    // Read from the disk, since the state's own picture may have been replaced by now.
    kaLevelPicture old;
    kaLevelError error{};
    ASSERT_TRUE(readLevelBmpFile((levels() + "/old.bmp").c_str(), old, error)) << error.text;
    EXPECT_EQ(old.tiles[pictureIndex(7, 7)] == TILE_BRICK, c.savedToOld);
    // New chooses a name but writes no file under it.
    EXPECT_FALSE(std::filesystem::exists(levels() + "/level.bmp"));
  }
}

TEST_F(EditorFilesTest, AFailedSaveInTheQuestionKeepsTheStrokesAndDoesNothingElse) {
  kaEditorState& s = freshState();
  setPathsFolder(folder.c_str());
  write(folder + "/notes.txt", "keep me");
  std::snprintf(s.fileName, sizeof s.fileName, "./notes.txt");
  stroke(s, {{7, 7}});
  EXPECT_FALSE(requestEditorAction(s, EDITOR_CLOSE));
  // A Save that fails counts as Cancel: going on to close would lose the strokes.
  EXPECT_EQ(answerEditorQuestion(s, EDITOR_SAVE), EDITOR_NO_ACTION);
  EXPECT_TRUE(hasUnsavedChanges(s));
  EXPECT_NE(std::string(s.message).find("is not a level picture"), std::string::npos);
  EXPECT_EQ(contents(folder + "/notes.txt"), "keep me");
}

TEST_F(EditorFilesTest, NewNamesTheFirstFreeLevel) {
  kaEditorState& s = freshState();
  nameNewLevel(s);
  EXPECT_STREQ(s.fileName, "level.bmp");
  ASSERT_TRUE(saveEditorLevel(s));
  // Level.bmp has just been saved, so New goes ahead without asking. That name is now taken, and
  // numbering starts at 2.
  ASSERT_TRUE(requestEditorAction(s, EDITOR_NEW));
  EXPECT_STREQ(s.fileName, "level-2.bmp");
  EXPECT_STREQ(s.documentName, "level-2.bmp");
}

}  // namespace
