// Demos as text: the line each message becomes, how passes fold and checks fall, what a cut
// demo keeps, and that an earlier demo is replaced only by a complete one.
#include "app/replay/demo.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/platform/keycodes.h"
#include "app/replay/demo_viewer.h"
#include "app/replay/replay_script.h"

namespace {

PlatformMessage makeMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  PlatformMessage m;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  return m;
}

// Every line a message becomes is one the checker takes, and queues that message again.
TEST(DemoLines, EachMessageBecomesTheCommandThatQueuesIt) {
  struct Case {
    PlatformMessage message;
    const char* line;
  };
  const Case cases[] = {
      {makeMessage(WM_KEYDOWN, VK_LEFT, packKeyState(75, false, false)), "keydown LEFT"},
      {makeMessage(WM_KEYDOWN, VK_SPACE, packKeyState(57, true, false)), "keyrepeat SPACE"},
      {makeMessage(WM_KEYUP, VK_F11, packKeyState(87, true, true)), "keyup F11"},
      {makeMessage(WM_KEYDOWN, '7', packKeyState(8, false, false)), "keydown 7"},
      {makeMessage(WM_KEYDOWN, VK_SHIFT, packKeyState(42, false, false)), "keydown 0x10"},
      {makeMessage(WM_KEYUP, 5, packKeyState(0, true, true)), "keyup 0x5"},
      {makeMessage(WM_CHAR, 0xE9, 1), "char 233"},
      {makeMessage(WM_MOUSEMOVE, 0, packWords(-12, 500)), "mousemove -12 500"},
      {makeMessage(WM_LBUTTONDOWN, MK_LBUTTON, packWords(10, 20)), "mousedown left 10 20"},
      {makeMessage(WM_LBUTTONUP, 0, packWords(10, -3)), "mouseup left 10 -3"},
      {makeMessage(WM_RBUTTONDOWN, MK_RBUTTON, packWords(0, 0)), "mousedown right 0 0"},
      {makeMessage(WM_RBUTTONUP, 0, packWords(1, 2)), "mouseup right 1 2"},
      {makeMessage(WM_SIZE, SIZE_RESTORED, packWords(1280, 1024)), "resize 1280 1024"},
      {makeMessage(WM_SIZE, SIZE_MINIMIZED, packWords(0, 0)), "resize 0 0"},
      {makeMessage(WM_CLOSE, 0, 0), "close"},
      // Passed on unhandled by the window procedure: nothing to replay.
      {makeMessage(WM_SYSKEYDOWN, VK_F10, packKeyState(68, false, false)), ""},
  };
  for (const Case& test : cases) {
    const std::string line = demoMessageLine(test.message);
    EXPECT_EQ(line, test.line);
    if (line.empty()) continue;
    std::vector<ReplayCommand> commands;
    std::string error;
    EXPECT_TRUE(parseReplayScript(line + "\n", "demo", commands, error)) << error;
  }
}

TEST(DemoLines, ACutDemoLosesOnlyItsUnfinishedLine) {
  struct Case {
    std::string text, kept;
  };
  const std::string header = std::string(DEMO_HEADER_START) + ", recorded by ironflag 1\n";
  const Case cases[] = {
      {header + "pass 3\ncheckhash 12ab", header + "pass 3\n"},
      {header + "pass 3\n", header + "pass 3\n"},
      {header + "pas", header},
      // Any other script is taken as written: its last line may well lack an end.
      {"pass 3\ncheckhash 12ab", "pass 3\ncheckhash 12ab"},
  };
  for (const Case& test : cases) {
    std::string text = test.text;
    dropUnfinishedDemoLine(text);
    EXPECT_EQ(text, test.kept);
  }
}

std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

uint64_t gHashValue = 0;
uint64_t testHash() {
  return gHashValue;
}

class DemoWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ironflag-demo-writer-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    path = folder + "/game.demo";
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  // The lines after the two header lines.
  std::string body(const std::string& text) {
    size_t second = text.find('\n', text.find('\n') + 1);
    return text.substr(second + 1);
  }
  std::string folder, path;
};

// Passes without messages and with one step fold; a message, a new step or a check starts a new
// run; a check follows the pass in which game time crosses a second, and the last pass gets one
// unless it just had one. The text reads back as a valid script.
TEST_F(DemoWriterTest, FoldsPassesAndChecksEachSecondAndAtTheEnd) {
  {
    std::ofstream earlier(path);
    earlier << "an earlier demo\n";
  }
  DemoWriter writer;
  std::string error;
  ASSERT_TRUE(writer.open(path, "9.9.9", "2030-01-02 03:04:05 UTC", error)) << error;
  uint32_t time = 0;
  auto pass = [&](uint32_t step) {
    writer.endPass(step, time, testHash);
    time += step;
  };
  gHashValue = 0xabc;
  pass(10);
  pass(10);
  writer.message(makeMessage(WM_KEYDOWN, VK_UP, packKeyState(0, false, false)));
  writer.message(makeMessage(WM_CHAR, 'u', 1));
  pass(10);
  pass(10);
  pass(16);
  for (int i = 0; i < 63; ++i) pass(16);  // the 61st step of 16 ms has time 1000
  // The earlier demo stays until the new one is complete; the new one is on disk as it goes.
  EXPECT_EQ(readText(path), "an earlier demo\n");
  const std::string part = writer.partPath();
  EXPECT_EQ(part.rfind(path + ".", 0), 0u) << part;
  EXPECT_NE(readText(part).find("checkhash 0000000000000abc"), std::string::npos);
  gHashValue = 0xdef;
  ASSERT_TRUE(writer.finish(testHash, error)) << error;

  const std::string text = readText(path);
  EXPECT_EQ(access(part.c_str(), F_OK), -1);
  EXPECT_EQ(
      text.substr(0, text.find('\n')),
      std::string(DEMO_HEADER_START) + ", recorded by ironflag 9.9.9 on 2030-01-02 03:04:05 UTC");
  EXPECT_EQ(body(text),
            "step 10\n"
            "pass 2\n"
            "keydown UP\n"
            "char 117\n"
            "pass 2\n"
            "step 16\n"
            "pass 61\n"
            "checkhash 0000000000000abc\n"
            "pass 3\n"
            "checkhash 0000000000000def\n");
  std::vector<ReplayCommand> commands;
  EXPECT_TRUE(parseReplayScript(text, "demo", commands, error)) << error;
}

TEST_F(DemoWriterTest, ALastPassThatWasJustCheckedIsNotCheckedTwice) {
  DemoWriter writer;
  std::string error;
  ASSERT_TRUE(writer.open(path, "1", "today", error));
  writer.endPass(1000, 0, testHash);
  gHashValue = 7;
  writer.endPass(1000, 1000, testHash);
  gHashValue = 8;
  ASSERT_TRUE(writer.finish(testHash, error));
  EXPECT_EQ(body(readText(path)), "step 1000\npass 2\ncheckhash 0000000000000007\n");
}

// The menu of the player's levels comes back from its lines as it was, whatever bytes a name
// or a reason holds; a count that its levelentry lines do not match is refused.
TEST_F(DemoWriterTest, TheLevelsMenuReadsBackAsItWasShown) {
  DemoWriter writer;
  std::string error;
  ASSERT_TRUE(writer.open(path, "1", "today", error));
  const zoLevelsMenu menu = {true,
                             {"a b.bmp", std::string("new\nline\0.bmp", 13), "#x.bmp"},
                             {"cell (1, 10) is open", "", "not a BMP file"}};
  writer.levelsMenu(menu);
  writer.endPass(10, 0, testHash);
  writer.levelsMenu(zoLevelsMenu());
  writer.endPass(10, 10, testHash);
  ASSERT_TRUE(writer.finish(testHash, error));
  const std::string text = readText(path);
  std::vector<ReplayCommand> commands;
  ASSERT_TRUE(parseReplayScript(text, "demo", commands, error)) << error;
  std::vector<zoLevelsMenu> read;
  for (const ReplayCommand& c : commands) {
    if (c.op == ReplayOp::LevelsMenu) read.push_back({c.a != 0, {}, {}});
    if (c.op == ReplayOp::LevelEntry) {
      read.back().names.push_back(c.text);
      read.back().problems.push_back(c.data);
    }
  }
  ASSERT_EQ(read.size(), 2u);
  EXPECT_TRUE(read[0] == menu);
  EXPECT_TRUE(read[1] == zoLevelsMenu());

  struct Case {
    const char* script;
    const char* error;  // "" when it is taken
  } cases[] = {
      {"levelsmenu 1 1\nlevelentry YS5ibXA= -\npass 1\n", ""},
      {"levelsmenu 0 0\npass 1\n", ""},
      {"levelsmenu 1 2\nlevelentry YS5ibXA= -\npass 1\n",
       "s:3: levelsmenu: 1 of its levelentry lines missing before this line"},
      {"levelsmenu 1 0\nlevelentry YS5ibXA= -\n",
       "s:2: levelentry: not counted by a levelsmenu line before it"},
      {"levelentry - -\n", "s:1: levelentry: not counted by a levelsmenu line before it"},
      {"levelsmenu 2 0\n", "s:1: levelsmenu: 2 is out of range (0 to 1)"},
      {"levelsmenu 1 1\nlevelentry a?b -\n", "s:2: levelentry: 'a?b' is not base64 (or '-')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const bool taken = parseReplayScript(c.script, "s", commands, error);
    EXPECT_EQ(taken, c.error[0] == '\0');
    if (!taken) {
      EXPECT_EQ(error, c.error);
    }
  }
}

TEST_F(DemoWriterTest, AFolderThatCannotBeWrittenIsNamed) {
  DemoWriter writer;
  std::string error;
  EXPECT_FALSE(writer.open(folder + "/missing/game.demo", "1", "today", error));
  EXPECT_EQ(error, "cannot write " + folder +
                       "/missing/game.demo: cannot create a file beside it: No such file or "
                       "directory");
}

// A disk that fills while the game is recorded (here: a file size limit, which fails writes as
// a full disk does) is told at once on one line, not again at the end; the writer takes every
// later pass without a word, and the earlier demo of that name is left as it was.
TEST_F(DemoWriterTest, AFullDiskIsToldOnceAndTheGameGoesOn) {
  {
    std::ofstream earlier(path);
    earlier << "an earlier demo\n";
  }
  const std::string errPath = folder + "/stderr.txt";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!std::freopen(errPath.c_str(), "w", stderr)) _exit(3);
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit = {4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    DemoWriter writer;
    std::string error;
    if (!writer.open(path, "1", "today", error)) _exit(4);
    for (uint32_t i = 0; i < 5000; ++i) {
      writer.message(makeMessage(WM_MOUSEMOVE, 0, packWords(static_cast<int>(i % 600), 7)));
      writer.endPass(10 + i % 3, i * 11, testHash);
    }
    const bool finished = writer.finish(testHash, error);
    _exit(!finished && error.empty() ? 0 : 5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string said = readText(errPath);
  EXPECT_EQ(said.rfind("ironflag: cannot write " + path + ": ", 0), 0u) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  EXPECT_NE(said.find("), the game goes on\n"), std::string::npos) << said;
  EXPECT_EQ(readText(path), "an earlier demo\n");
  std::remove(errPath.c_str());
}

// The viewer's corner: time played and the whole length, hours only when there are any, the
// speed above x1 and the pause.
TEST(DemoViewer, TheCornerSaysWhereThePlaybackIs) {
  EXPECT_EQ(demoCornerText(0, 37999, 1, false), "0:00 / 0:37");
  EXPECT_EQ(demoCornerText(65000, 180000, 4, false), "1:05 / 3:00  x4");
  EXPECT_EQ(demoCornerText(3599999, 10800000, 1, true), "59:59 / 3:00:00  paused");
  EXPECT_EQ(demoCornerText(3723000, 10800000, 8, true), "1:02:03 / 3:00:00  x8  paused");
}

}  // namespace
