// The operating-system functions, through this system's file (POSIX here; the Windows file is
// held to the same behaviour by the Wine test: the editor's Play on a path with spaces, the
// player's folders under %APPDATA%).
#include "base/system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/whole_file.h"
#include "tests/support/scoped_environment.h"

namespace {

namespace fs = std::filesystem;

// The file's bytes as text, through the room's own reader.
std::string readText(const std::string& path) {
  std::vector<uint8_t> bytes;
  // The result is not checked, since a test may poll for a file that a started program has not
  // written yet.
  readWholeFile(path.c_str(), bytes);
  return std::string(bytes.begin(), bytes.end());
}

class SystemFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and is copied
    // only after the call.
    char pattern[] = "/tmp/system_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string root_;
};

TEST_F(SystemFiles, MakeFolderMakesOnePrivateFolderAndSaysWhatIsThere) {
  const std::string folder = root_ + "/a";
  ASSERT_TRUE(makeFolder(folder.c_str()));
  // The mask keeps the nine read, write and execute bits, which must come to 0700: nothing for
  // group or others.
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  // A folder already there counts as failure, and errno tells it from the missing parent tried
  // next, which is not created along the way.
  EXPECT_FALSE(makeFolder(folder.c_str()));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_FALSE(makeFolder((root_ + "/b/c").c_str()));
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(SystemFiles, OpenForReadingDoesNotWaitForAFifosWriter) {
  const std::string fifo = root_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A plain blocking open of a FIFO for reading waits until some writer opens it, and this test
  // has none, so it would hang here.
  const int fd = openForReading(fifo.c_str());
  ASSERT_GE(fd, 0);  // it came back: no writer was waited for
  close(fd);
  EXPECT_EQ(openForReading((root_ + "/missing").c_str()), -1);
  EXPECT_EQ(errno, ENOENT);
}

// Each argument arrives as one, spaces and quotes and all.
TEST_F(SystemFiles, AStartedProgramGetsEveryArgumentWhole) {
  const std::string out = root_ + "/arguments";
  // The shell's printf reuses its format for each argument, so every one ends in its own newline
  // and a split argument would show as an extra line.
  const std::string script = "printf '%s\\n' \"$@\" > '" + out + "'";
  // The first "sh" is the program's own name; the one after the script becomes $0, so "$@" starts
  // at the path with spaces. The null pointer ends the list.
  const char* arguments[] = {
      "sh",          "-c", script.c_str(), "sh", "my levels/a b.bmp", "say \"hi\"",
      "back\\slash", "",   nullptr};
  ASSERT_TRUE(startProgram("/bin/sh", arguments));
  std::string text;
  for (int i = 0; i < 500 && text.size() < 44; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    text = readText(out);
  }
  // The last, blank line is the empty argument, which must not be dropped.
  EXPECT_EQ(text, "my levels/a b.bmp\nsay \"hi\"\nback\\slash\n\n");
  collectEndedPrograms();
  EXPECT_FALSE(startProgram((root_ + "/no-such-program").c_str(), arguments));
}

TEST(SystemPaths, AbsolutePathsStartAtTheRoot) {
  EXPECT_TRUE(isAbsolutePath("/a"));
  EXPECT_TRUE(isAbsolutePath("/"));
  EXPECT_FALSE(isAbsolutePath(""));
  EXPECT_FALSE(isAbsolutePath("a/b"));
  EXPECT_FALSE(isAbsolutePath("C:/a"));  // a folder named "C:" here
}

TEST(SystemPaths, ThePlayersFoldersFollowTheXdgVariables) {
  struct Case {
    const char* config;
    const char* data;
    const char* home;
    const char* settings;
    const char* levels;
  };
  // An empty or relative XDG value counts as unset and falls back to the home folder. A relative
  // or missing home gives empty paths.
  const Case cases[] = {
      {"/c", "/d", "/h", "/c/ironflag", "/d/ironflag/levels"},
      {nullptr, nullptr, "/h", "/h/.config/ironflag", "/h/.local/share/ironflag/levels"},
      {"", "relative", "/h", "/h/.config/ironflag", "/h/.local/share/ironflag/levels"},
      {nullptr, nullptr, "home", "", ""},
      {nullptr, nullptr, nullptr, "", ""},
  };
  for (const Case& test : cases) {
    // A std::string cannot be built from a null pointer, hence the text for no home.
    SCOPED_TRACE(std::string(test.home ? test.home : "(no home)"));
    ScopedEnvironment environment;
    environment.set("XDG_CONFIG_HOME", test.config);
    environment.set("XDG_DATA_HOME", test.data);
    environment.set("HOME", test.home);
    EXPECT_EQ(playerSettingsFolder(), test.settings);
    EXPECT_EQ(playerLevelsFolder(), test.levels);
  }
}

TEST(SystemClock, UtcTimeIsTheCalendarTimeInUtc) {
  const std::tm parts = utcTime(1798761600);  // 2027-01-01 00:00:00 UTC
  // tm_year counts from 1900, so 2027 is 127, and tm_mon counts from 0.
  EXPECT_EQ(parts.tm_year, 127);
  EXPECT_EQ(parts.tm_mon, 0);
  EXPECT_EQ(parts.tm_mday, 1);
  EXPECT_EQ(parts.tm_hour, 0);
}

}  // namespace
