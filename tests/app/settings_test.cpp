// The player's settings as plain functions: files of every kind read into settings, written
// back, a saved window fitted onto the displays there are, and the file replaced whole even when
// the disk is full.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/settings_file.h"
#include "tests/support/scoped_environment.h"

namespace {

namespace fs = std::filesystem;

// Checks the settings from text to disk. The first tests read, write and merge settings as plain
// strings, the next ones fit a window onto displays and find the file's path, and those on the
// SettingsFile fixture save and load real files in a temporary folder. The disk tests use
// readSettings and writeSettings to state what they expect, so a fault in the text functions can
// show up there as well. Expected values come from with(), which applies a change to default
// settings, so a case names just the fields that differ from the defaults.
Settings with(void (*change)(Settings&)) {
  Settings settings;
  change(settings);
  return settings;
}

// Turns the list into text such as "3: not text", so that one comparison covers order, line
// numbers and wording, and a failure prints both lists readably.
std::string describe(const std::vector<SettingsProblem>& problems) {
  std::string text;
  for (const SettingsProblem& p : problems) text += std::to_string(p.line) + ": " + p.why + "\n";
  return text;
}

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------
TEST(SettingsText, EachFileAppliesItsGoodLinesAndNamesEveryBadOne) {
  // The literal is split after \x7f because E is a hexadecimal digit and would otherwise be taken
  // into the escape.
  const char binaryBytes[] =
      "\x7f"
      "ELF\x02\x01\x01\0\0\0\nvolume = 4\n\xff\xfe\x00\x01\n";
  // The length is given because the bytes contain zeros, at which a plain C string would end; the
  // 1 taken off is the literal's own terminator.
  const std::string binary(binaryBytes, sizeof binaryBytes - 1);
  // Comments up to 16 bytes short of the limit, then "volume = 3" whole and "muted = on" cut.
  std::string huge;
  // "volume = 3" and its line break take 11 of the last 16 bytes, so the limit falls after the
  // word "muted".
  const size_t goodEnd = SETTINGS_TEXT_LIMIT - 16;
  while (huge.size() + 64 <= goodEnd) huge += "#" + std::string(62, '-') + "\n";
  // Fills up to goodEnd exactly, the 2 being the '#' and the line break. With a limit of 65536,
  // goodEnd is 65520; the loop stops at 65472, and this line adds 46 dashes and those two, 48
  // bytes.
  huge += "#" + std::string(goodEnd - huge.size() - 2, '-') + "\n";
  // The last line lies past the limit: had it been read, volume would be 1 and not 3. The cut line
  // must neither set muted nor be reported as a bad line of its own.
  huge += "volume = 3\nmuted = on\nvolume = 1\n";
  struct Case {
    const char* name;
    std::string text;
    Settings expected;
    std::vector<SettingsProblem> problems;
  };
  const Case cases[] = {
      {"empty", "", Settings(), {}},
      {"good",
       "# written by the game\nfullscreen = on\nwindow_x = -20\nwindow_y = 1200\n"
       "window_width = 800\nwindow_height = 600\nvsync = off\nvolume = 0\nmuted = on\n"
       "max_fps = 60\n",
       with([](Settings& s) {
         // vsync is kept as a swap interval: off is 0 here, and on is 1 in the next case.
         s.fullscreen = true, s.windowX = -20, s.windowY = 1200, s.windowWidth = 800;
         s.windowHeight = 600, s.swapInterval = 0, s.volume = 0, s.muted = true, s.maxFps = 60;
       }),
       {}},
      {"partial, by hand: spaces, tabs, CRLF, ; comments, a key twice",
       "\r\n; mine\r\n\t volume=2 \r\nvsync\t=\ton\r\nvolume = 6",
       with([](Settings& s) { s.volume = 6, s.swapInterval = 1; }),
       {}},
      {"malformed lines among good ones",
       "volume = 11\nvolume = x\nfullscreen = yes\nwindow_width = 10\nwindow_height = 600\n"
       "nonsense\n= on\ncolour = red\nvolume = 3 4\nvsync = maybe\nwindow_x = 100001\n"
       "volume = -0\nmuted = on\n" +
           std::string(300, 'x') + "\nmax_fps = 1001\nmax_fps = 60fps\n",
       with([](Settings& s) { s.windowHeight = 600, s.muted = true, s.volume = 0; }),
       {{1, "volume: expected a whole number from 0 to 10"},
        {2, "volume: expected a whole number from 0 to 10"},
        {3, "fullscreen: expected on or off"},
        {4, "window_width: expected a whole number from 64 to 16384"},
        {6, "expected key = value"},
        {7, "expected key = value"},
        {8, "unknown key 'colour'"},
        {9, "volume: expected a whole number from 0 to 10"},
        {10, "vsync: expected on, off or driver"},
        {11, "window_x: expected a whole number from -100000 to 100000"},
        {14, "line longer than 256 bytes"},
        {15, "max_fps: expected a whole number from 0 to 1000"},
        {16, "max_fps: expected a whole number from 0 to 1000"}}},
      {"binary",
       binary,
       with([](Settings& s) { s.volume = 4; }),
       {{1, "not text"}, {3, "not text"}}},
      {"huge",
       huge,
       with([](Settings& s) { s.volume = 3; }),
       {{0, "larger than 65536 bytes; the rest is not read"}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Settings settings;
    const std::vector<SettingsProblem> problems = readSettings(test.text, settings);
    EXPECT_EQ(describe(problems), describe(test.problems));
    // Checked for files with problems too, since the good lines must survive the bad ones around
    // them.
    EXPECT_TRUE(settings == test.expected);
  }
}

TEST(SettingsText, WhatIsWrittenReadsBackTheSame) {
  // The second entry sits on the ends of several ranges: width 64 is the least, height 16384 and
  // 1000 frames per second are the most that the reader accepts.
  const Settings all[] = {
      Settings(), with([](Settings& s) {
        s.fullscreen = true, s.windowX = -1920, s.windowY = 0, s.windowWidth = 64;
        s.windowHeight = 16384, s.swapInterval = 1, s.volume = 7, s.muted = true, s.maxFps = 1000;
      }),
      with([](Settings& s) { s.windowWidth = 500, s.swapInterval = 0; }),  // position unknown
  };
  for (const Settings& settings : all) {
    const std::string text = writeSettings(settings);
    SCOPED_TRACE(text);
    // rfind with position 0 can match only at the very start, so this is a "starts with" test.
    EXPECT_EQ(text.rfind("# ", 0), 0u) << "a comment header first";
    Settings back;
    // The settings read into are new, so a value the writer left out would come back as its
    // default and fail the comparison below. An empty problem list shows that the reader accepts
    // each line the writer makes.
    EXPECT_TRUE(readSettings(text, back).empty());
    EXPECT_TRUE(back == settings);
  }
  EXPECT_EQ(writeSettings(Settings()).find("window_"), std::string::npos)
      << "a window the game never placed is not written";
}

// A save changes only the lines of the keys this run changed: comments, a newer version's keys
// and lines the reader skips stay, and another game's values for other keys stay too.
TEST(SettingsText, AMergeWritesOnlyTheChangedKeysOntoTheText) {
  // The merge finds the changed keys by comparing these two, not by comparing either with the
  // text. What the file holds for any other key is left as it stands.
  const Settings before;
  const Settings after = with([](Settings& s) {
    s.volume = 2;
    s.muted = true;
  });
  // With "volume = 1" and "volume = 5" only the second is replaced, because the reader lets the
  // last one win; changing the first would have no effect. A replaced line takes the writer's
  // spacing, so "muted=off" becomes "muted = on", but keeps its line end. Where the text lacks a
  // final line break, one is put in before the added keys, or the first addition would run into
  // the last line.
  const struct {
    const char* name;
    const char* text;
    const char* merged;
  } cases[] = {
      {"comments and unknown keys stay", "# mine\nfuture = 1\nvolume = 10\nmuted = off\n",
       "# mine\nfuture = 1\nvolume = 2\nmuted = on\n"},
      {"the last line of a key is the one that wins", "volume = 1\nvolume = 5\nmuted=off\n",
       "volume = 1\nvolume = 2\nmuted = on\n"},
      {"a key without a line is added with its help", "fullscreen = on",
       "fullscreen = on\n\n# sound volume in tenths: 0 (silent) to 10 (full); keys - and =\n"
       "volume = 2\n\n# sound muted: on or off; key M\nmuted = on\n"},
      {"Windows line ends stay", "volume = 9\r\nmuted = off\r\nvsync = on\r\n",
       "volume = 2\r\nmuted = on\r\nvsync = on\r\n"},
      {"a bad line is kept; the key's line is replaced",
       "\x01"
       "bad\nvolume = 99\nmuted = off\n",
       "\x01"
       "bad\nvolume = 2\nmuted = on\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mergeSettings(c.text, before, after), c.merged);
  }
  EXPECT_EQ(mergeSettings("", before, after), writeSettings(after)) << "a new file is whole";
  // Both sides are the same settings with volume 2, yet the 7 in the text stays: without a change
  // there is nothing to write.
  EXPECT_EQ(mergeSettings("volume = 7\n", after, after), "volume = 7\n")
      << "unchanged: another game's value stays";
}

TEST(SettingsText, TheReportNamesFileAndLineAndCountsWhatItLeavesOut) {
  const std::string path = "/home/p/.config/ironflag/settings.ini";
  EXPECT_EQ(settingsReport(path, {}), "");
  EXPECT_EQ(settingsReport(path, {{3, "unknown key 'x'"}, {0, "larger than 65536 bytes"}}),
            "ironflag: " + path + ":3: unknown key 'x'; ignored\n" + "ironflag: " + path +
                ": larger than 65536 bytes; ignored\n");
  std::vector<SettingsProblem> many;
  // Five more than the limit: the report then has one line for each problem up to the limit and a
  // last one that counts the other 5.
  for (int line = 1; line <= SETTINGS_REPORT_LIMIT + 5; ++line) many.push_back({line, "not text"});
  const std::string report = settingsReport(path, many);
  std::istringstream lines(report);
  std::string line, last;
  int count = 0;
  while (std::getline(lines, line)) ++count, last = line;
  EXPECT_EQ(count, SETTINGS_REPORT_LIMIT + 1);
  EXPECT_EQ(last, "ironflag: " + path + ": 5 more lines ignored");
}

// ---------------------------------------------------------------------------------------------
// Window fitting and the path
// ---------------------------------------------------------------------------------------------
TEST(SettingsWindow, AWindowOffEveryDisplayComesBackOntoThePrimary) {
  // The second display stands to the right of the primary and reaches from y -200 to 824, so a
  // negative y can be a valid place for a window.
  const ScreenRect twoDisplays[] = {{0, 0, 1920, 1080}, {1920, -200, 1280, 1024}};
  struct Case {
    const char* name;
    ScreenRect window;
    // How many entries of twoDisplays the call may see: 1 plays the second display being
    // unplugged, 0 a system that reports none.
    int displays;
    ScreenRect expected;
  };
  // A window that lies wholly on one display is not moved. Otherwise each coordinate moves just
  // far enough to fit the primary: at x 2000 with width 800 it goes to 1920 - 800 = 1120, and y
  // -150 goes to 0. From x 1700 with width 640 it goes to 1280, while y 100 already fits and
  // stays. A window larger than the primary is cut to 1920 x 1080. With no display there is
  // nothing to fit onto, so the window comes back unchanged.
  const Case cases[] = {
      {"on the primary", {200, 100, 640, 480}, 2, {200, 100, 640, 480}},
      {"on the second display, above the primary's top",
       {2000, -150, 800, 600},
       2,
       {2000, -150, 800, 600}},
      {"the second display unplugged", {2000, -150, 800, 600}, 1, {1120, 0, 800, 600}},
      {"across both: onto the primary, the least move",
       {1700, 100, 640, 480},
       2,
       {1280, 100, 640, 480}},
      {"left of every display", {-5000, 300, 640, 480}, 2, {0, 300, 640, 480}},
      {"larger than the primary", {100, 100, 4000, 3000}, 1, {0, 0, 1920, 1080}},
      {"no display known", {-5000, 300, 640, 480}, 0, {-5000, 300, 640, 480}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_TRUE(fitOntoDisplays(test.window, twoDisplays, test.displays) == test.expected);
  }
}

TEST(SettingsWindow, TheFileLivesInTheUsersConfigFolder) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string expected;
  };
  // XDG_CONFIG_HOME counts only as an absolute path; unset or relative, it gives way to .config
  // under HOME. HOME must be absolute as well, or there is no path at all, so a settings file
  // cannot land in whatever folder the game was started from.
  const Case cases[] = {
      {"/x/config", "/home/p", "/x/config/ironflag/settings.ini"},
      {nullptr, "/home/p", "/home/p/.config/ironflag/settings.ini"},
      {"", "/home/p", "/home/p/.config/ironflag/settings.ini"},
      {"relative/config", "/home/p", "/home/p/.config/ironflag/settings.ini"},
      {nullptr, nullptr, ""},
      {nullptr, "home", ""},
  };
  for (const Case& test : cases) {
    // A null pointer must not be made into a std::string, so an unset variable is spelled out for
    // the trace.
    SCOPED_TRACE(std::string(test.xdg ? test.xdg : "(unset)") + " " +
                 (test.home ? test.home : "(unset)"));
    ScopedEnvironment environment;
    environment.set("XDG_CONFIG_HOME", test.xdg);
    environment.set("HOME", test.home);
    // settingsPath takes no arguments: the two variables set above are its input, so they must be
    // in place before this call.
    EXPECT_EQ(settingsPath(), test.expected);
  }
}

// ---------------------------------------------------------------------------------------------
// The file on disk
// ---------------------------------------------------------------------------------------------
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to a literal, because mkdtemp writes the name it chose over the X
    // characters.
    char name[] = "/tmp/ironflag-settings-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
  }
  void TearDown() override {
    std::error_code ignored;
    // With an error code given, a failed removal is not thrown, so cleaning up cannot fail a test
    // that passed.
    fs::remove_all(folder, ignored);
  }
  static std::string contents(const std::string& path) {
    // Binary, so that the comparison sees the bytes as they are on the disk.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  static void put(const std::string& path, const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the text is in the file
    // before the next line of a test reads it. An existing file is emptied first.
    std::ofstream(path, std::ios::binary) << text;
  }
  int entries() const {
    return static_cast<int>(std::distance(fs::directory_iterator(folder), {}));
  }
  std::string folder;
};

TEST_F(SettingsFile, ReadsABoundedPrefixAndTellsMissingFromUnreadable) {
  // The return value and why are read together: false without a reason means that no file exists
  // yet, false with a reason means that it could not be read.
  std::string text, why;
  EXPECT_FALSE(readSettingsFile(folder + "/none.ini", 100, text, why));
  EXPECT_EQ(why, "") << "no file yet: the first run, nothing to say";

  EXPECT_FALSE(readSettingsFile(folder, 100, text, why)) << "a folder where the file should be";
  EXPECT_EQ(why, "cannot open: Is a directory");

  put(folder + "/big.ini", std::string(1000, '#'));
  // A file over the limit is still a success. Cutting it is left to readSettings, which can tell
  // from the extra byte that there was more.
  EXPECT_TRUE(readSettingsFile(folder + "/big.ini", 100, text, why));
  EXPECT_EQ(text.size(), 101u) << "one byte past the limit, so the reader sees the cut";
}

// A missing file is written whole, in folders made for it; one that is there gets only the
// changes; one that cannot be read is not written over.
TEST_F(SettingsFile, SavesAreWrittenOntoTheFileAsItIsNow) {
  // Neither "a" nor "ironflag" exists in the new folder, so the save has to make both levels
  // before it can write.
  const std::string path = folder + "/a/ironflag/settings.ini";
  const Settings louder = with([](Settings& s) { s.volume = 4; });
  std::string why;
  ASSERT_TRUE(saveSettingsFile(path, Settings(), louder, why)) << why;
  EXPECT_EQ(contents(path), writeSettings(louder));

  put(path, "# mine\nvolume = 4\nfuture_key = 7\n");
  // Before and after are equal, so the comment and the unknown key must come through untouched,
  // and no missing keys are added.
  ASSERT_TRUE(saveSettingsFile(path, louder, louder, why)) << why;
  EXPECT_EQ(contents(path), "# mine\nvolume = 4\nfuture_key = 7\n") << "nothing changed";

  put(folder + "/folder.ini", "");
  fs::remove(folder + "/folder.ini");
  fs::create_directory(folder + "/folder.ini");
  // The save reads the present file first, and a failure there ends it with the reader's own
  // reason. Going on could replace something whose contents it never saw.
  EXPECT_FALSE(saveSettingsFile(folder + "/folder.ini", Settings(), louder, why));
  EXPECT_EQ(why, "cannot open: Is a directory");
  EXPECT_TRUE(fs::is_directory(folder + "/folder.ini"));
}

// Two games started on the same file change different settings and close in either order:
// each writes only its own change, onto what the other wrote, so both are kept.
TEST_F(SettingsFile, TwoGamesClosedInEitherOrderKeepBothChanges) {
  const Settings louder = with([](Settings& s) { s.volume = 3; });
  const Settings muted = with([](Settings& s) { s.muted = true; });
  for (bool mutedFirst : {false, true}) {
    SCOPED_TRACE(mutedFirst ? "the muted game closes first" : "the louder game closes first");
    const std::string path = folder + "/settings.ini";
    // Both rounds use the same path, so the file is put back to its starting state, or the second
    // round would begin with both changes already made.
    put(path, writeSettings(Settings()) + "# a player's note\n");
    std::string why;
    ASSERT_TRUE(saveSettingsFile(path, Settings(), mutedFirst ? muted : louder, why)) << why;
    // This game still passes the defaults as its starting point, since it was started before the
    // other saved. When the muted game is second, its own volume is the old one, but equal to what
    // it started with, so it is not written and the 3 from the other game stays.
    ASSERT_TRUE(saveSettingsFile(path, Settings(), mutedFirst ? louder : muted, why)) << why;
    Settings read;
    EXPECT_TRUE(readSettings(contents(path), read).empty());
    EXPECT_EQ(read.volume, 3);
    EXPECT_TRUE(read.muted);
    EXPECT_NE(contents(path).find("# a player's note\n"), std::string::npos);
  }
}

TEST_F(SettingsFile, MakesTheFoldersOrSaysWhyNot) {
  std::string why;
  EXPECT_TRUE(makeFolders(folder + "/a/b/ironflag", why)) << why;
  EXPECT_TRUE(fs::is_directory(folder + "/a/b/ironflag"));
  // Folders that exist already count as success, so a save need not check for them first.
  EXPECT_TRUE(makeFolders(folder + "/a/b/ironflag", why)) << "there already";
  // A plain file now stands where a parent folder is needed, so the folder below it cannot be
  // made.
  put(folder + "/file", "");
  EXPECT_FALSE(makeFolders(folder + "/file/ironflag", why));
  // The message names the folder that could not be made and adds the system's own reason.
  EXPECT_EQ(why, "cannot create " + folder + "/file/ironflag: Not a directory");
}

}  // namespace
