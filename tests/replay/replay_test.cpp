// ironflag-replay as a whole process: the scripts beside this file, run by the real executable.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/platform/platform.h"
#include "tests/replay/replay_runner.h"

namespace {

ReplayRun runScript(const char* name) {
  return ReplayRun::scriptFile(std::string(REPLAY_SCRIPTS) + "/" + name);
}

class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: ironflag-replay needs a window";
  }
};

void expectGrey(const Ppm& image, int x, int y, int red) {
  const uint8_t* p = image.at(x, y);
  EXPECT_NEAR(p[0], red, 1) << "at " << x << "," << y;
  EXPECT_NEAR(p[1], 128, 1) << "at " << x << "," << y;
  EXPECT_NEAR(p[2], 128, 1) << "at " << x << "," << y;
}

// Every corner and the centre: a frame drawn at the wrong drawable size leaves black corners.
void expectWholeFrame(const Ppm& image, int red) {
  for (int x : {0, image.width / 2, image.width - 1}) {
    for (int y : {0, image.height / 2, image.height - 1}) expectGrey(image, x, y, red);
  }
}

TEST_F(Replay, ClocksAndTheFrameRateTitle) {
  ReplayRun run = runScript("clocks_and_title.script");
  ASSERT_EQ(run.status, 0) << run.err;
  struct Expect {
    const char* file;
    const char* passes;
    const char* timeMs;
    const char* frameMs;
    const char* title;
  };
  const Expect expected[] = {
      {"start.json", "0", "0", "0", "\"640, 480\""},  // the main loop's first applyResize
      {"pass1.json", "1", "0", "0", "\"0 fps\""},     // title rewritten at once, count 0
      {"pass2.json", "2", "10", "10", "\"0 fps\""},
      {"pass101.json", "101", "1000", "10", "\"0 fps\""},    // 1000 ms is not more than 1000
      {"pass102.json", "102", "1010", "10", "\"101 fps\""},  // passes 1 to 101
      {"run25.json", "105", "1040", "10", "\"101 fps\""},    // three passes reach 25 ms
  };
  for (const Expect& e : expected) {
    std::string dump = run.file(e.file);
    ASSERT_FALSE(dump.empty()) << e.file;
    EXPECT_EQ(jsonValue(dump, "passes"), e.passes) << e.file;
    EXPECT_EQ(jsonValue(dump, "timeMs"), e.timeMs) << e.file;
    EXPECT_EQ(jsonValue(dump, "frameMs"), e.frameMs) << e.file;
    EXPECT_EQ(jsonValue(dump, "title"), e.title) << e.file;
  }
  std::string start = run.file("start.json");
  EXPECT_EQ(jsonValue(start, "client"), "[640,480]");
  EXPECT_EQ(jsonValue(start, "fullscreen"), "0");
  EXPECT_EQ(jsonValue(start, "keysDown"), "[]");
}

TEST_F(Replay, CloseRequestGetsOneMoreFrameThenTheLoopEnds) {
  ReplayRun run = runScript("close.script");
  EXPECT_EQ(run.status, 0) << run.err;
  std::string closing = run.file("closing.json");
  EXPECT_EQ(jsonValue(closing, "passes"), "3");
  EXPECT_EQ(jsonValue(closing, "timeMs"), "20");
  Ppm frame;
  ASSERT_TRUE(readPpm(run.path("closing.ppm"), frame));
  expectWholeFrame(frame, 129);  // red at 20 ms: 0.5 + 0.1 sin(0.0628)
  EXPECT_FALSE(run.exists("never.json"));
  EXPECT_NE(run.err.find("the main loop ended before line 7; 2 commands not run"),
            std::string::npos)
      << run.err;
}

TEST_F(Replay, ClearColourPulsesWithTheClock) {
  ReplayRun run = runScript("clear_colour.script");
  ASSERT_EQ(run.status, 0) << run.err;
  Ppm at0, at500;
  ASSERT_TRUE(readPpm(run.path("at0.ppm"), at0));
  ASSERT_TRUE(readPpm(run.path("at500.ppm"), at500));
  EXPECT_EQ(at0.width, 640);
  EXPECT_EQ(at0.height, 480);
  expectWholeFrame(at0, 128);    // (0.5, 0.5, 0.5)
  expectWholeFrame(at500, 153);  // red 0.6
}

TEST_F(Replay, KeyTableFollowsKeyMessages) {
  ReplayRun run = runScript("keys.script");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(jsonValue(run.file("down.json"), "keysDown"), "[32,65]");  // 0x141 is entry 0x41
  EXPECT_EQ(jsonValue(run.file("released.json"), "keysDown"), "[32]");
}

TEST_F(Replay, ResizeFromOutsideReachesTheShellAndTheFrame) {
  ReplayRun run = runScript("resize.script");
  ASSERT_EQ(run.status, 0) << run.err;
  std::string small = run.file("small.json");
  EXPECT_EQ(jsonValue(small, "client"), "[320,200]");
  EXPECT_EQ(jsonValue(small, "title"), "\"320, 200\"");
  EXPECT_EQ(jsonValue(run.file("minimised.json"), "client"), "[320,0]");
  EXPECT_EQ(jsonValue(run.file("restored.json"), "client"), "[500,400]");
  Ppm small_frame, restored;
  ASSERT_TRUE(readPpm(run.path("small.ppm"), small_frame));
  ASSERT_TRUE(readPpm(run.path("restored.ppm"), restored));
  EXPECT_EQ(small_frame.width, 320);
  EXPECT_EQ(small_frame.height, 200);
  EXPECT_EQ(restored.width, 500);
  EXPECT_EQ(restored.height, 400);
  expectWholeFrame(restored, 129);  // red at 20 ms, as above
}

// The toolkit starts once the window exists and prints its line, then its root container's; it
// shuts down last of the application and prints an empty line.
TEST_F(Replay, TheToolkitsStartAndShutDownLines) {
  ReplayRun run = ReplayRun::script("pass 1\n", {"ALSOFT_DRIVERS=null"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("zoUI Init\nUISet: Creating\n", 0), 0u) << run.out;
  ASSERT_GE(run.out.size(), 2u);
  EXPECT_EQ(run.out.substr(run.out.size() - 2), "\n\n") << run.out;
}

TEST_F(Replay, MalformedScriptIsRejectedBeforeAnythingRuns) {
  std::string script = std::string(REPLAY_SCRIPTS) + "/malformed.script";
  ReplayRun run = ReplayRun::scriptFile(script);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, script + ":2: unknown command 'fly'\n");
  EXPECT_FALSE(run.exists("never.json"));
}

TEST(ReplayFailures, ArgumentsAndUnreadableScriptExitWithStatus2) {
  ReplayRun missing = ReplayRun::scriptFile("/nonexistent/none.script");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err,
            "ironflag-replay: cannot read /nonexistent/none.script: No such file or directory\n");
}

// Only a regular file is read as a script: a device would be read for ever, a FIFO would block
// before the first byte.
TEST(ReplayFailures, AScriptThatIsNoRegularFileIsOneLineAndStatus2) {
  ReplayRun scratch = ReplayRun::inNewFolder();
  ASSERT_FALSE(scratch.folder.empty());
  const std::string fifo = scratch.path("fifo.script");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string path, reason;
  } cases[] = {{"/dev/zero", "not a regular file"},
               {fifo, "not a regular file"},
               {scratch.folder, "Is a directory"}};
  for (const auto& c : cases) {
    ReplayRun run = ReplayRun::scriptFile(c.path);
    EXPECT_EQ(run.status, 2) << c.path;
    EXPECT_EQ(run.err, "ironflag-replay: cannot read " + c.path + ": " + c.reason + "\n");
  }
}

TEST(ReplayFailures, NoOpenGLWindowNamesTheCauseAndExitsWithStatus1) {
  ReplayRun run = ReplayRun::script("pass 1\ndump never.json\n", {"SDL_VIDEODRIVER=dummy"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("ironflag: cannot open a window with OpenGL: ", 0), 0u) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  EXPECT_FALSE(run.exists("never.json"));
}

// A missing folder, and a device where the file should be: the device is refused, and left a
// device, without anything written to it.
TEST_F(Replay, OutputThatCannotBeWrittenFailsTheRun) {
  ReplayRun run = ReplayRun::script(
      "pass 1\ndump /nonexistent/x.json\nrecord /nonexistent/y.wav\npass 1\n"
      "screenshot /dev/full\ndump /dev/full\ndump ok.json\n");
  EXPECT_EQ(run.status, 1);
  for (const char* line : {"ironflag-replay: line 2: cannot write /nonexistent/x.json: ",
                           "ironflag-replay: line 3: cannot write /nonexistent/y.wav: ",
                           "ironflag-replay: line 5: cannot write /dev/full: not a regular file",
                           "ironflag-replay: line 6: cannot write /dev/full: not a regular file"}) {
    EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
  }
  EXPECT_TRUE(run.exists("ok.json"));  // the run goes on to the end
}

// Input that does not fit the message queue is dropped and told once per command, with the
// count, not once per message.
TEST_F(Replay, AFullMessageQueueIsOneLinePerCommand) {
  const std::string text(3 * MESSAGE_QUEUE_CAPACITY, 'x');
  ReplayRun run = ReplayRun::script("pass 1\ntype " + text + "\ntype " + text + "\npass 2\n" +
                                    "type " + text + "\n");
  EXPECT_EQ(run.status, 1);
  const std::string dropped = std::to_string(2 * MESSAGE_QUEUE_CAPACITY);
  EXPECT_EQ(run.err, "ironflag-replay: line 2: message queue full, " + dropped +
                         " input messages dropped\n"
                         "ironflag-replay: line 3: message queue full, " +
                         std::to_string(3 * MESSAGE_QUEUE_CAPACITY) +
                         " input messages dropped\n"
                         "ironflag-replay: line 5: message queue full, " +
                         dropped + " input messages dropped\n");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Start-up: finding the media, and a display to show the window on
// ---------------------------------------------------------------------------------------------
namespace {

// Debian's / holds an empty media folder: from there ../media is /media, which is not the game's.
TEST_F(Replay, StartedFromTheRootFolderTheGameFindsItsMediaAndPlays) {
  ReplayRun run = ReplayRun::inNewFolder();
  ASSERT_FALSE(run.folder.empty());
  std::ofstream(run.path("test.script"))
      << "pass 1\nkeydown F5\npass 1\nkeyup F5\npass 5\ndump " << run.path("state.json") << "\n";
  run.start(run.path("test.script"), {}, "/");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string state = run.file("state.json");
  EXPECT_EQ(jsonValue(state, "screen"), "255") << "the level started";
  EXPECT_NE(jsonValue(state, "map").find('B'), std::string::npos) << "level 0's bricks loaded";
}

TEST(ReplayFailures, NoMediaAnywhereNamesEveryPlaceAndExitsWithStatus1) {
  ReplayRun run = ReplayRun::inNewFolder();
  ASSERT_FALSE(run.folder.empty());
  mkdir(run.path("bin").c_str(), 0755);
  const std::string copy = run.path("bin/ironflag-replay");  // with no media beside it
  std::filesystem::copy_file(IRONFLAG_REPLAY_PATH, copy);
  std::ofstream(run.path("test.script")) << "pass 1\ndump " << run.path("never.json") << "\n";
  run.start(run.path("test.script"), {}, "/", copy);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "ironflag: no game media in /media nor in " + run.folder + "/media nor in " +
                         run.folder +
                         "/share/games/ironflag/media (looked for font16dejavusans.bmp)\n");
  EXPECT_FALSE(run.exists("never.json"));
}

// Without a display SDL would fall back to a driver that shows nothing; start-up ends instead.
// (XDG_RUNTIME_DIR names an empty folder, so that the Wayland client finds no server quietly.)
TEST(ReplayFailures, NoDisplayNamesTheCauseAndExitsWithStatus1) {
  ReplayRun run = ReplayRun::inNewFolder();
  ASSERT_FALSE(run.folder.empty());
  std::ofstream(run.path("test.script")) << "pass 1\ndump never.json\n";
  const std::string runtime = "XDG_RUNTIME_DIR=" + run.folder;
  run.start(run.path("test.script"), {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", runtime});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(
      run.err.rfind("ironflag: cannot open a window with OpenGL: no display to show it on (", 0),
      0u)
      << run.err;
  EXPECT_NE(run.err.find("x11"), std::string::npos) << "SDL's reason: " << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  EXPECT_FALSE(run.exists("never.json"));
}

// A driver asked for by name is still used, drawing into no window: fixed-size tests rely on it.
// Mesa's EGL path, which only this driver takes, keeps a few allocations until exit in a module
// it has unloaded by then, so the leak check cannot tell them from the program's: it is off here.
TEST(ReplayFailures, AnOffscreenDriverAskedForByNameStillRuns) {
  ReplayRun run =
      ReplayRun::script("pass 1\ndump state.json\n",
                        {"DISPLAY", "SDL_VIDEODRIVER=offscreen", "ASAN_OPTIONS=detect_leaks=0"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(jsonValue(run.file("state.json"), "passes"), "1");
}

}  // namespace

namespace {

// checkhash compares with the dump's hash key; a state that moved on is named by its pass and
// game time, and the run ends there: nothing after the check runs.
TEST_F(Replay, CheckhashComparesTheHashTheDumpNames) {
  ReplayRun dumped = ReplayRun::script("step 20\npass 30\ndump a.json\n");
  ASSERT_EQ(dumped.status, 0) << dumped.err;
  std::string hash = jsonValue(dumped.file("a.json"), "hash");
  ASSERT_EQ(hash.size(), 18u) << hash;
  hash = hash.substr(1, 16);

  ReplayRun same =
      ReplayRun::script("step 20\npass 30\ncheckhash " + hash + "\npass 30\ndump b.json\n");
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.err, "");
  // The menu's squares come and go: thirty passes later the state is another.
  EXPECT_NE(jsonValue(same.file("b.json"), "hash"), "\"" + hash + "\"");

  ReplayRun later = ReplayRun::script("step 20\npass 60\ncheckhash " + hash + "\ndump c.json\n");
  EXPECT_EQ(later.status, 1);
  EXPECT_EQ(later.err, "demo diverges at pass 60 (1 s)\n");
  EXPECT_FALSE(later.exists("c.json"));
}

}  // namespace
