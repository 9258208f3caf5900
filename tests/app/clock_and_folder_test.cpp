// Plain functions of the shell: the clocks across the 2^32 wrap, and finding the media folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// The frame cap: passes of the given lengths (ms of work each), starting at startMs; the sleep
// after each.
std::vector<uint32_t> pacedSleeps(int maxFps, uint32_t startMs, const std::vector<uint32_t>& work) {
  FramePacer pacer;
  std::vector<uint32_t> sleeps;
  uint32_t now = startMs;
  for (uint32_t workMs : work) {
    now += workMs;
    sleeps.push_back(pacedSleepMs(pacer, maxFps, now));
    now += sleeps.back();
  }
  return sleeps;
}

uint32_t sum(const std::vector<uint32_t>& values, size_t from, size_t to) {
  uint32_t total = 0;
  for (size_t i = from; i < to; ++i) total += values[i];
  return total;
}

TEST(FrameCap, PassesBeginAtMostTheCapASecondWithoutDrift) {
  struct Case {
    const char* what;
    int maxFps;
    uint32_t startMs;
    uint32_t workMs;
  };
  const Case cases[] = {
      {"instant frames", 60, 1000, 0},
      {"frames of 10 ms", 60, 1000, 10},
      {"across the clock's wrap", 60, 0xFFFFFE00u, 3},
      {"a cap that divides a second", 50, 0, 4},
      {"a cap of 7", 7, 0, 1},
      {"a cap of 500 with frames of 1 ms", 500, 0, 1},
      {"a cap of 1000", 1000, 0, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    const int passes = test.maxFps * 3 + 1;
    const std::vector<uint32_t> sleeps =
        pacedSleeps(test.maxFps, test.startMs, std::vector<uint32_t>(passes, test.workMs));
    // The pacing counts from the end of the first pass. After it, each second of passes takes
    // exactly a second: the remainder of 1000 / N is carried.
    for (int second = 0; second < 3; ++second) {
      const size_t from = 1 + static_cast<size_t>(second * test.maxFps);
      const size_t to = from + static_cast<size_t>(test.maxFps);
      EXPECT_EQ(sum(sleeps, from, to) + test.workMs * test.maxFps, 1000u) << second;
    }
    const uint32_t shortest = 1000u / static_cast<uint32_t>(test.maxFps) - test.workMs;
    for (size_t i = 1; i < sleeps.size(); ++i) {
      EXPECT_GE(sleeps[i], shortest) << i;
      EXPECT_LE(sleeps[i], shortest + 1) << i;
    }
  }
}

TEST(FrameCap, PacesAgainstTheClockAndNeverRushesToCatchUp) {
  // No cap, or one the clock cannot resolve: the loop's own 2 ms, whatever the frames take.
  for (int maxFps : {0, -5, 1001}) {
    EXPECT_EQ(pacedSleeps(maxFps, 0, {0, 1, 30}), (std::vector<uint32_t>{2, 2, 2})) << maxFps;
  }
  // Frames slower than the cap do not sleep, once the first pass (whose start the pacing
  // counts from its end) has waited its period.
  EXPECT_EQ(pacedSleeps(60, 0, {30, 30, 30}), (std::vector<uint32_t>{16, 0, 0}));
  // A pass that runs 3 ms late is followed by no sleep, and the next one sleeps only what is
  // left: the third pass begins at 50 ms, when it was due.
  EXPECT_EQ(pacedSleeps(60, 0, {0, 20, 5, 5}), (std::vector<uint32_t>{16, 0, 9, 11}));
  // After a stall of half a second the next passes are paced again at once, not hurried
  // through the thirty passes the stall missed.
  const std::vector<uint32_t> sleeps = pacedSleeps(60, 0, {0, 0, 500, 0, 0, 0});
  EXPECT_EQ(sleeps[2], 0u);
  EXPECT_GE(sleeps[2] + sleeps[3], 16u);  // a whole period from the stall's end
  for (size_t i = 4; i < sleeps.size(); ++i) EXPECT_GE(sleeps[i], 16u) << i;
}

// A temporary tree: root/bin/ironflag (the executable's folder) and root/media with the game's
// files, a folder elsewhere whose ../media is empty (as /media is, seen from / on Debian), and
// one with no ../media at all.
class MediaFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ironflag-media-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    for (const char* folder : {"/bin", "/media", "/empty/media", "/empty/deep", "/bare/deep"}) {
      std::filesystem::create_directories(root_ + folder);
    }
    std::ofstream(root_ + "/media/" + MEDIA_PROBE_FILE) << "BM";
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    saved_ = cwd;
  }
  void TearDown() override {
    ASSERT_EQ(chdir(saved_.c_str()), 0);
    std::filesystem::remove_all(root_);
  }
  static std::string cwd() { return std::filesystem::current_path().string(); }
  // The installed media folder of an executable in folder.
  static std::string installedMedia(const std::string& folder) {
    return std::filesystem::path(folder + "/" IRONFLAG_DATADIR_FROM_BINDIR "/media")
        .lexically_normal()
        .string();
  }

  std::string root_, saved_;
};

TEST_F(MediaFolder, WorkingDirectoryStaysOnlyWhenItsMediaHoldsTheGamesFiles) {
  struct Case {
    const char* startIn;  // under root
    const char* enters;   // under root
  };
  const Case cases[] = {
      {"/bin", "/bin"},
      {"/empty/deep", "/bin"},  // ../media exists but is not the game's
      {"/bare/deep", "/bin"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(chdir((root_ + c.startIn).c_str()), 0);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(enterGameFolder(root_ + "/bin/ironflag")) << c.startIn;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.startIn;
    EXPECT_EQ(cwd(), root_ + c.enters) << c.startIn;
  }
  // The media of the working directory wins over the executable's.
  std::filesystem::copy_file(root_ + "/media/" + MEDIA_PROBE_FILE,
                             root_ + "/empty/media/" + MEDIA_PROBE_FILE);
  ASSERT_EQ(chdir((root_ + "/empty/deep").c_str()), 0);
  EXPECT_TRUE(enterGameFolder(root_ + "/bin/ironflag"));
  EXPECT_EQ(cwd(), root_ + "/empty/deep");
}

TEST_F(MediaFolder, NoMediaAnywhereNamesEveryPlaceOnOneLine) {
  struct Case {
    std::string executable;
    std::string line;
  };
  const std::string probe = std::string(" (looked for ") + MEDIA_PROBE_FILE + ")\n";
  const Case cases[] = {
      {root_ + "/bare/deep/ironflag",
       "ironflag: no game media in " + root_ + "/empty/media nor in " + root_ + "/bare/media" +
           " nor in " + installedMedia(root_ + "/bare/deep") + probe},
      {root_ + "/empty/deep/ironflag", "ironflag: no game media in " + root_ + "/empty/media" +
                                           " nor in " + installedMedia(root_ + "/empty/deep") +
                                           probe},
      {"", "ironflag: no game media in " + root_ + "/empty/media" + probe},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(chdir((root_ + "/empty/deep").c_str()), 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(enterGameFolder(c.executable)) << c.executable;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    EXPECT_EQ(cwd(), root_ + "/empty/deep") << "left where it was";
  }
}

// An installed tree: <prefix>/games/ironflag and <prefix>/share/games/ironflag/media. The game
// runs inside the media folder itself, whose ../media is the same folder.
TEST_F(MediaFolder, FindsTheInstalledMediaFromTheExecutablesFolder) {
  std::string games = root_ + "/prefix/games";
  std::string media = installedMedia(games);
  std::filesystem::create_directories(media);
  std::filesystem::copy_file(root_ + "/media/" + MEDIA_PROBE_FILE, media + "/" + MEDIA_PROBE_FILE);
  ASSERT_EQ(chdir((root_ + "/bare/deep").c_str()), 0);
  EXPECT_TRUE(enterGameFolder(games + "/ironflag"));
  EXPECT_EQ(cwd(), std::filesystem::canonical(media).string());
}

TEST(ExecutablePath, IsThisTest) {
  std::string path = executablePath();
  EXPECT_EQ(path[0], '/');
  EXPECT_NE(path.find("clock_and_folder_test"), std::string::npos) << path;
}

}  // namespace
