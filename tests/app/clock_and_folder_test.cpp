// Plain functions of the shell: the clocks across the 2^32 wrap, and the media-folder fallback.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/main_loop.h"
#include "app/platform/media_folder.h"

namespace {

TEST(Clock, TimeAndFrameLengthWrapWithTheClock) {
  struct Step {
    uint32_t now;
    uint32_t timeMs;
    uint32_t frameMs;
  };
  gStartStampMs = 0xFFFFFF00u;  // the system clock wraps 256 ms after window creation
  gTimeMs = 0;
  const Step steps[] = {
      {0xFFFFFF00u, 0x000u, 0x000u},  // first pass at once: nothing elapsed
      {0xFFFFFFF0u, 0x0F0u, 0x0F0u}, {0x00000010u, 0x110u, 0x020u},  // the reading wrapped
      {0x00000010u, 0x110u, 0x000u},  // the same reading twice: a pass of 0 ms
      {0x000000FFu, 0x1FFu, 0x0EFu},
  };
  for (const Step& step : steps) {
    updateClock(step.now);
    EXPECT_EQ(gTimeMs, step.timeMs) << std::hex << step.now;
    EXPECT_EQ(gFrameMs, step.frameMs) << std::hex << step.now;
  }
  // gTimeMs itself wraps after 2^32 ms since creation; the frame length stays the true one.
  gStartStampMs = 0;
  gTimeMs = 0xFFFFFFFAu;
  updateClock(0x00000004u);
  EXPECT_EQ(gTimeMs, 4u);
  EXPECT_EQ(gFrameMs, 10u);
}

// A temporary tree: root/bin/ironflag (the executable's folder) and root/media, and a folder
// elsewhere with no ../media.
class MediaFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ironflag-media-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    std::filesystem::create_directories(root_ + "/bin");
    std::filesystem::create_directories(root_ + "/media");
    std::filesystem::create_directories(root_ + "/elsewhere/deep");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    saved_ = cwd;
  }
  void TearDown() override {
    ASSERT_EQ(chdir(saved_.c_str()), 0);
    std::filesystem::remove_all(root_);
  }
  static std::string cwd() { return std::filesystem::current_path().string(); }

  std::string root_, saved_;
};

TEST_F(MediaFolder, MovesToTheExecutablesFolderOnlyWhenMediaIsMissing) {
  ASSERT_EQ(chdir((root_ + "/elsewhere/deep").c_str()), 0);
  EXPECT_TRUE(enterExecutableFolderIfMediaMissing(root_ + "/bin/ironflag"));
  EXPECT_EQ(cwd(), root_ + "/bin");

  // ../media exists from here (root/elsewhere): the working directory stays.
  ASSERT_EQ(std::filesystem::create_directories(root_ + "/elsewhere/media"), true);
  ASSERT_EQ(chdir((root_ + "/elsewhere/deep").c_str()), 0);
  EXPECT_TRUE(enterExecutableFolderIfMediaMissing(root_ + "/bin/ironflag"));
  EXPECT_EQ(cwd(), root_ + "/elsewhere/deep");
}

// An installed tree: <prefix>/games/ironflag and <prefix>/share/games/ironflag/media. The game
// runs inside the media folder itself, whose ../media is the same folder.
TEST_F(MediaFolder, FindsTheInstalledMediaFromTheExecutablesFolder) {
  std::string games = root_ + "/prefix/games";
  std::filesystem::create_directories(games);
  std::string media = games + "/" IRONFLAG_DATADIR_FROM_BINDIR "/media";
  std::filesystem::create_directories(media);
  ASSERT_EQ(chdir((root_ + "/elsewhere/deep").c_str()), 0);
  EXPECT_TRUE(enterExecutableFolderIfMediaMissing(games + "/ironflag"));
  EXPECT_EQ(cwd(), std::filesystem::canonical(media).string());
}

TEST_F(MediaFolder, ReportsWhenNoMediaCanBeFound) {
  ASSERT_EQ(chdir(root_.c_str()), 0);
  EXPECT_FALSE(enterExecutableFolderIfMediaMissing(""));
  EXPECT_FALSE(enterExecutableFolderIfMediaMissing(root_ + "/missing/tool"));
  EXPECT_EQ(cwd(), root_);
  EXPECT_FALSE(enterExecutableFolderIfMediaMissing(root_ + "/elsewhere/deep/tool"));
  EXPECT_EQ(cwd(), root_ + "/elsewhere/deep");  // entered, though it has no ../media either
}

TEST(ExecutablePath, IsThisTest) {
  std::string path = executablePath();
  EXPECT_EQ(path[0], '/');
  EXPECT_NE(path.find("clock_and_folder_test"), std::string::npos) << path;
}

}  // namespace
