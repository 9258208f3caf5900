// Players' level files: a name given to --level finds its file in the working directory or the
// levels folder (or says where it looked), and the folder's list is sorted, checked and never
// opens what is not a regular file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/world/level_checks.h"
#include "game/world/level_files.h"

namespace fs = std::filesystem;

namespace {

class LevelFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(::testing::TempDir()) / ("ironflag-level-files-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "here");
    levels = root / "data" / "ironflag" / "levels";
    fs::create_directories(levels);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    old = fs::current_path();
    fs::current_path(root / "here");
  }
  void TearDown() override {
    fs::current_path(old);
    fs::remove_all(root);
    unsetenv("XDG_DATA_HOME");
  }
  static void touch(const fs::path& path) { std::ofstream(path) << "x"; }

  fs::path root, levels, old;
};

TEST_F(LevelFilesTest, ANameIsTheWorkingDirectorysFileElseTheLevelsFolders) {
  touch("here.bmp");
  touch(levels / "here.bmp");
  touch(levels / "mine.bmp");
  touch(levels / "plain");
  fs::create_directories("folder");
  touch(levels / "folder.bmp");
  const std::string folder = levels.string();
  const struct {
    const char* name;
    std::string want;  // the path found, or "" when none is
  } cases[] = {
      {"here.bmp", "here.bmp"},            // the working directory first
      {"mine.bmp", folder + "/mine.bmp"},  // then the levels folder
      {"mine", folder + "/mine.bmp"},      // with .bmp added
      {"plain", folder + "/plain"},        // as it is, before .bmp
      {"folder", folder + "/folder.bmp"},  // a folder here is no level
      {"./mine.bmp", "./mine.bmp"},        // a path is a path, there or not
      {"none", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path, problem;
    EXPECT_EQ(findLevelFile(c.name, path, problem), !c.want.empty()) << problem;
    if (!c.want.empty()) {
      EXPECT_EQ(path, c.want);
    }
  }
  std::string path, problem;
  ASSERT_FALSE(findLevelFile("none", path, problem));
  EXPECT_EQ(problem, "none: no such level in the working directory, nor in " + folder +
                         " (as none or none.bmp)");
}

TEST_F(LevelFilesTest, PlayingANameThatIsNowhereIsOneLineAndLeavesTheGamesLevel) {
  std::string message;
  EXPECT_FALSE(playPlayerLevel("ironflag", "none.bmp", message));
  EXPECT_EQ(message, "ironflag: none.bmp: no such level in the working directory, nor in " +
                         levels.string() + " (as none.bmp)\n");
  EXPECT_EQ(playerLevelPath(), "");
}

TEST_F(LevelFilesTest, TheListIsSortedCheckedAndOpensOnlyRegularFiles) {
  kaLevelPicture picture;
  resetLevelPicture(picture);  // the bare frame: open side strips, no generators
  kaLevelError error{};
  ASSERT_TRUE(saveLevelBmpFile((levels / "b.bmp").c_str(), picture, error));
  touch(levels / "a.bmp");
  touch(levels / "notes.txt");
  touch(levels / ".hidden.bmp");
  ASSERT_EQ(mkfifo((levels / "c.bmp").c_str(), 0600), 0);  // would block a reader for good
  static kaLevelList list;
  listLevels(levels.c_str(), list);
  ASSERT_EQ(list.count, 3);
  EXPECT_STREQ(list.entries[0].name, "a.bmp");
  EXPECT_STREQ(list.entries[0].problem, "not a BMP file");
  EXPECT_STREQ(list.entries[1].name, "b.bmp");
  EXPECT_EQ(std::string(list.entries[1].problem).rfind("cells (1, 1) to (1, 62) are open", 0), 0u)
      << list.entries[1].problem;
  EXPECT_STREQ(list.entries[2].name, "c.bmp");
  EXPECT_STREQ(list.entries[2].problem, "cannot be opened: not a regular file");
  EXPECT_TRUE(folderHoldsLevels(levels.c_str()));

  // A folder fuller than the list: the names that sort first, and a count of the rest.
  for (int i = 259; i >= 0; --i) {
    char name[16];
    std::snprintf(name, sizeof name, "l%03d.bmp", i);
    touch(levels / name);
  }
  listLevels(levels.c_str(), list);
  ASSERT_EQ(list.count, LEVEL_LIST_CAPACITY);
  EXPECT_EQ(list.more, 3 + 260 - LEVEL_LIST_CAPACITY);  // a, b and c sort before them all
  EXPECT_STREQ(list.entries[0].name, "a.bmp");
  EXPECT_STREQ(list.entries[LEVEL_LIST_CAPACITY - 1].name, "l252.bmp");

  fs::remove_all(levels);
  fs::create_directories(levels / "folder.bmp");
  touch(levels / "readme.txt");
  EXPECT_FALSE(folderHoldsLevels(levels.c_str()));
  listLevels(levels.c_str(), list);
  EXPECT_EQ(list.count, 0);
  listLevels((root / "missing").c_str(), list);
  EXPECT_EQ(list.count, 0);
}

}  // namespace
