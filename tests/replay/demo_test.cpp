// Demos of the real game: ironflag --record-demo on the SDL backend under a window manager
// (openbox) on a 1280 x 1024 screen, played for a few seconds with xdotool (moves, shots, pause,
// full screen on and off, a resize by the window manager, the mouse), then checked by
// ironflag-replay and by ironflag --play-demo on a bare X server of another size (1024 x 768, no
// window manager); the same demo with one key press changed, and cut in the middle of a line.
// A level chosen from the Levels menu, replayed on other levels folders.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/replay/replay_script.h"
#include "tests/app/private_display.h"
#include "tests/replay/replay_runner.h"
#include "tests/support/wait_until.h"

namespace {

using std::chrono::milliseconds;

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Where each checkhash of a script falls: its line, the passes run and gTimeMs of the last pass,
// worked out from the script as the runner's clock runs it.
struct Check {
  int line;
  uint32_t passes;
  uint32_t timeMs;
};

std::vector<Check> checksOf(const std::string& text) {
  std::vector<ReplayCommand> commands;
  std::string error;
  EXPECT_TRUE(parseReplayScript(text, "demo", commands, error)) << error;
  std::vector<Check> checks;
  uint32_t step = REPLAY_DEFAULT_STEP_MS, passes = 0, clock = 0, lastPassMs = 0;
  for (const ReplayCommand& c : commands) {
    if (c.op == ReplayOp::Step) step = static_cast<uint32_t>(c.a);
    if (c.op == ReplayOp::Pass) {
      passes += static_cast<uint32_t>(c.a);
      clock += step * static_cast<uint32_t>(c.a);
      lastPassMs = clock - step;
    }
    if (c.op == ReplayOp::CheckHash) checks.push_back({c.line, passes, lastPassMs});
  }
  return checks;
}

// A level of the player's own, as a 24-bit BMP: steel under the side strips and along the top
// and bottom, two generators for each stage (each out of the stage before's reach), and bricks
// and blocks where the shipped level has none.
void writeOwnLevel(const std::string& path) {
  constexpr int W = 32, H = 64;
  std::string bmp(54 + W * H * 3, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, static_cast<uint32_t>(bmp.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, W);
  put32(22, H);  // bottom-up: the first row is map row 0
  bmp[26] = 1;
  bmp[28] = 24;
  auto cell = [&](int x, int y, unsigned char r, unsigned char g, unsigned char b) {
    const size_t at = 54 + (static_cast<size_t>(y) * W + x) * 3;
    bmp[at] = static_cast<char>(b);
    bmp[at + 1] = static_cast<char>(g);
    bmp[at + 2] = static_cast<char>(r);
  };
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const bool frame = x < 2 || x >= W - 4 || y < 2 || y >= H - 4;
      cell(x, y, 255, frame ? 0 : 255, frame ? 0 : 255);  // steel, or open ground
    }
  }
  for (int y : {8, 33, 45}) {
    cell(6, y, 0, 0, 255);  // generators
    cell(24, y, 0, 0, 255);
  }
  for (int x = 9; x < 14; ++x) cell(x, 7, 0, 0, 0);  // bricks
  cell(20, 10, 255, 0, 0);
  cell(21, 10, 255, 0, 0);
  std::ofstream(path, std::ios::binary) << bmp;
}

void xdotool(const std::string& arguments) {
  std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) ADD_FAILURE() << command;
}

void pause(int ms) {
  std::this_thread::sleep_for(milliseconds(ms));
}

void hold(const char* key, int ms) {
  xdotool(std::string("keydown ") + key);
  pause(ms);
  xdotool(std::string("keyup ") + key);
}

// A few seconds of play, as a player would give them: start a level, steer, shoot, pause and
// resume, full screen on and off, move the mouse. The waits are the player's, not the game's:
// what the game does in them is whatever it does, and the demo records it.
void play() {
  xdotool("mousemove 420 320");
  pause(300);
  xdotool("key F5");
  pause(2300);  // the level's opening curtains
  hold("Up", 700);
  xdotool("key space");
  hold("Left", 500);
  xdotool("key space");
  pause(300);
  xdotool("key Escape");  // pause
  pause(600);
  xdotool("mousemove 500 400");
  xdotool("key Escape");  // back to play
  pause(300);
  // The window manager resizes the window (its frame is the window manager's, and so is the
  // client size the game then has).
  xdotool("search --onlyvisible --class ironflag windowsize %@ 720 560");
  pause(500);
  xdotool("key F11");
  pause(700);
  hold("Right", 400);
  xdotool("key space");
  pause(300);
  xdotool("key F11");
  pause(500);
  hold("Down", 300);
  xdotool("key space");
  pause(800);
}

class DemoTest : public ::testing::Test {
 protected:
  // The bare display the demo is checked on is started first; the recording's display, with its
  // window manager, then takes DISPLAY until the recording ends.
  static void SetUpTestSuite() {
    if (!PrivateDisplay::installed("xdotool")) {
      skip_ = "xdotool is not installed";
      return;
    }
    replayDisplay_ = std::make_unique<PrivateDisplay>();
    if (!replayDisplay_->start(1024, 768, false)) {
      skip_ = replayDisplay_->why();
      return;
    }
    const std::string replayDisplayName = std::getenv("DISPLAY");
    recording_ = std::make_unique<ReplayRun>(ReplayRun::inNewFolder());
    demo_ = recording_->path("game.demo");
    writeOwnLevel(recording_->path("mine.bmp"));
    // On a machine starting many displays at once, now and then a display stops answering
    // before the game connects: the game then ends at once, and a fresh display is tried once.
    for (int attempt = 0; attempt < 2 && recordStatus_ == NO_WINDOW; ++attempt) {
      display_ = std::make_unique<PrivateDisplay>();
      if (!display_->start(1280, 1024, true)) {
        skip_ = display_->why();
        break;
      }
      recordStatus_ = record(demo_, recording_->path("stderr.txt"));
    }
    display_.reset();
    setenv("DISPLAY", replayDisplayName.c_str(), 1);
  }

  static void TearDownTestSuite() {
    recording_.reset();
    display_.reset();
    replayDisplay_.reset();
  }

  void SetUp() override {
    if (!skip_.empty()) GTEST_SKIP() << skip_;
  }

  // Runs the game with --record-demo, plays, and ends it as a window manager's close would
  // (SDL turns the termination signal into the same quit event). Returns its exit status.
  static int record(const std::string& demo, const std::string& errPath) {
    pid_t pid = fork();
    if (pid == 0) {
      if (!std::freopen(errPath.c_str(), "w", stderr) || !std::freopen("/dev/null", "w", stdout)) {
        _exit(126);
      }
      const std::string level = recording_->path("mine.bmp");
      execl(IRONFLAG_GAME_PATH, IRONFLAG_GAME_PATH, "--record-demo", demo.c_str(), "--level",
            level.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int wstatus = 0;
    int status = -1;
    bool ended = false;
    auto hasEnded = [&] {
      if (!ended && waitpid(pid, &wstatus, WNOHANG) == pid) {
        ended = true;
        status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
      }
      return ended;
    };
    bool shown = waitUntil([&] {
      return hasEnded() ||
             std::system("xdotool search --onlyvisible --class ironflag >/dev/null 2>&1") == 0;
    });
    shown = shown && !ended;
    if (shown) {
      pause(500);
      play();
    }
    if (!ended) kill(pid, SIGTERM);  // a reaped process's number may be another's by now
    if (!waitUntil(hasEnded)) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
    }
    return shown ? status : NO_WINDOW;
  }

  static constexpr int NO_WINDOW = -2;

  static std::unique_ptr<PrivateDisplay> display_, replayDisplay_;
  static std::unique_ptr<ReplayRun> recording_;
  static std::string skip_, demo_;
  static int recordStatus_;
};

std::unique_ptr<PrivateDisplay> DemoTest::display_, DemoTest::replayDisplay_;
std::unique_ptr<ReplayRun> DemoTest::recording_;
std::string DemoTest::skip_, DemoTest::demo_;
int DemoTest::recordStatus_ = DemoTest::NO_WINDOW;

// The demo holds what was played, under its own name once complete, with a check each second
// and one at the end.
TEST_F(DemoTest, RecordsTheSessionWithItsChecks) {
  ASSERT_EQ(recordStatus_, 0) << readText(recording_->path("stderr.txt"));
  const std::string text = readText(demo_);
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(demo_).parent_path())) {
    EXPECT_NE(entry.path().extension(), ".part") << "the file written as it went is renamed";
  }
  EXPECT_EQ(text.rfind("# ironflag demo, recorded by ironflag ", 0), 0u) << text.substr(0, 80);
  for (const char* line : {"\nkeydown F5\n", "\nkeydown UP\n", "\nkeyup UP\n", "\nkeydown SPACE\n",
                           "\nkeydown ESCAPE\n", "\nkeydown F11\n", "\nmousemove "}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  // Every size the game saw: the one it started with, the window manager's resize and the
  // recording screen's full screen.
  for (const char* line : {"\nsize ", "\nsize 720 560\n", "\nsize 1280 1024\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(text.find("\nresize "), std::string::npos);
  // The player's level, named in the header and carried whole.
  EXPECT_NE(text.find("\n# level: mine.bmp (carried in this demo)\n"), std::string::npos);
  EXPECT_NE(text.find("\nlevel mine.bmp\nleveldata Qk0"), std::string::npos);
  const std::vector<std::string> lines = splitLines(text);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("checkhash ", 0), 0u) << lines.back();
  std::vector<Check> checks = checksOf(text);
  ASSERT_GE(checks.size(), 5u);
  // One each second of game time: the seconds are consecutive up to the last, which is the end.
  for (size_t i = 0; i + 1 < checks.size(); ++i) {
    EXPECT_EQ(checks[i].timeMs / 1000, i + 1) << "line " << checks[i].line;
  }
}

// On another screen, without a window manager, from a folder that holds only the demo: the
// level it was played on comes with it.
TEST_F(DemoTest, TheRunnerPassesEveryCheckUpToTheExit) {
  ASSERT_EQ(recordStatus_, 0);
  ReplayRun run = ReplayRun::inNewFolder();
  writeText(run.path("game.demo"), readText(demo_));
  run.start(run.path("game.demo"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

// The level matters: the same demo on the shipped levels parts at its first check in play.
TEST_F(DemoTest, WithoutItsLevelTheDemoDiverges) {
  ASSERT_EQ(recordStatus_, 0);
  std::vector<std::string> lines = splitLines(readText(demo_));
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    if (line.rfind("level", 0) != 0) kept.push_back(line);
  }
  ReplayRun run = ReplayRun::script(joinLines(kept));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("demo diverges at pass ", 0), 0u) << run.err;
}

// The viewer's keys while a demo plays, pressed from another thread once its window shows.
class Viewer {
 public:
  explicit Viewer(std::vector<const char*> keys)
      : thread_([keys] {
          waitUntil([] {
            return std::system("xdotool search --onlyvisible --class ironflag >/dev/null 2>&1") ==
                   0;
          });
          for (const char* key : keys) {
            pause(700);
            xdotool(std::string("key ") + key);
          }
        }) {}
  ~Viewer() { thread_.join(); }

 private:
  std::thread thread_;
};

// The viewer's keys change the window and the pace, never the game: paused, sped up to x8 and
// back, in full screen and out, every check still passes (the game's own keys do nothing).
TEST_F(DemoTest, PlayingItInAWindowPassesEveryCheck) {
  ASSERT_EQ(recordStatus_, 0);
  ReplayRun run = ReplayRun::inNewFolder();
  run.options = {"--play-demo"};
  {
    Viewer viewer({"space", "space", "Right", "Right", "Right", "Left", "F11", "Up", "F11"});
    run.start(demo_, {}, "", IRONFLAG_GAME_PATH);
  }
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("diverges"), std::string::npos) << run.err;
}

std::string commandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

// Paused, the viewer's window names the demo, and its top-right corner holds the light band of
// the time line with dark glyphs on it; Escape then ends the playback as usual.
TEST_F(DemoTest, TheViewerNamesTheDemoAndShowsItsTime) {
  ASSERT_EQ(recordStatus_, 0);
  ReplayRun run = ReplayRun::inNewFolder();
  run.options = {"--play-demo"};
  std::string title;
  const std::string picture = run.path("window.ppm");
  {
    std::thread viewer([&] {
      waitUntil([] {
        return std::system("xdotool search --onlyvisible --class ironflag >/dev/null 2>&1") == 0;
      });
      pause(1500);
      xdotool("key space");
      pause(600);
      const std::string find = "xdotool search --onlyvisible --class ironflag";
      title = commandOutput(find + " getwindowname %@");
      const std::string grab =
          "import -window \"$(" + find + " | head -n1)\" -depth 8 " + picture + " 2>/dev/null";
      if (std::system(grab.c_str()) != 0) ADD_FAILURE() << grab;
      xdotool("key Escape");
    });
    run.start(demo_, {}, "", IRONFLAG_GAME_PATH);
    viewer.join();
  }
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(title.rfind("ironflag demo game.demo - ", 0), 0u) << title;
  Ppm image;
  ASSERT_TRUE(readPpm(picture, image)) << "no picture of the window";
  int light = 0, dark = 0;
  for (int y = 6; y < 30 && y < image.height; ++y) {
    for (int x = image.width - 8 - 200; x < image.width - 8; ++x) {
      if (x < 0) continue;
      const uint8_t* p = image.at(x, y);
      if (p[0] >= 200 && p[1] >= 200 && p[2] >= 200) ++light;
      if (p[0] < 60 && p[1] < 60 && p[2] < 60) ++dark;
    }
  }
  EXPECT_GT(light, 1200) << "the band";
  EXPECT_GT(dark, 100) << "the glyphs";
}

TEST_F(DemoTest, EscapeEndsThePlaybackQuietly) {
  ASSERT_EQ(recordStatus_, 0);
  ReplayRun run = ReplayRun::inNewFolder();
  run.options = {"--play-demo"};
  {
    Viewer viewer({"Escape"});
    run.start(demo_, {}, "", IRONFLAG_GAME_PATH);
  }
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

// One key press changed in the middle of play: the run names the first check after it.
TEST_F(DemoTest, AChangedKeyPressDivergesAtTheNextCheck) {
  ASSERT_EQ(recordStatus_, 0);
  const std::string text = readText(demo_);
  std::vector<std::string> lines = splitLines(text);
  std::vector<Check> checks = checksOf(text);
  ASSERT_GE(checks.size(), 4u);
  size_t edited = 0;
  for (size_t i = static_cast<size_t>(checks[2].line); i < lines.size() && edited == 0; ++i) {
    if (lines[i].rfind("keydown ", 0) == 0) edited = i;
  }
  ASSERT_NE(edited, 0u);
  lines[edited] = "keydown F2";  // a key the game has no use for, held from here on
  const Check* next = nullptr;
  for (const Check& check : checks) {
    if (next == nullptr && check.line > static_cast<int>(edited) + 1) next = &check;
  }
  ASSERT_NE(next, nullptr);

  ReplayRun run = ReplayRun::script(joinLines(lines));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "demo diverges at pass " + std::to_string(next->passes) + " (" +
                         std::to_string(next->timeMs / 1000) + " s)\n");
}

// Cut in the middle of a check's hash, as a crash or a copy made while it was written leaves it:
// the unfinished line is dropped and the rest plays to its end and passes.
TEST_F(DemoTest, ADemoCutInTheMiddlePlaysToItsEnd) {
  ASSERT_EQ(recordStatus_, 0);
  const std::string text = readText(demo_);
  std::vector<Check> checks = checksOf(text);
  ASSERT_GE(checks.size(), 3u);
  const Check& middle = checks[checks.size() / 2];
  size_t at = 0;
  for (int line = 1; line < middle.line; ++line) at = text.find('\n', at) + 1;
  const std::string cut = text.substr(0, at + std::string("checkhash 12345").size());

  ReplayRun run = ReplayRun::inNewFolder();
  writeText(run.path("cut.demo"), cut);
  run.start(run.path("cut.demo"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

// ---------------------------------------------------------------------------------------------
// A level chosen from the Levels menu: recorded where the levels folder holds two levels (one
// refused), with the keys (Levels, then the playable one), and checked where it holds none, or
// others: the demo carries the menu it showed and the level chosen from it.
// ---------------------------------------------------------------------------------------------
class MenuDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrivateDisplay::installed("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    display_ = std::make_unique<PrivateDisplay>();
    if (!display_->start(1024, 768, false)) GTEST_SKIP() << display_->why();
    folder_ = std::make_unique<ReplayRun>(ReplayRun::inNewFolder());
    data_ = folder_->path("data");
    std::filesystem::create_directories(data_ + "/ironflag/levels");
    writeOwnLevel(data_ + "/ironflag/levels/b-mine.bmp");
    writeText(data_ + "/ironflag/levels/a-notes.bmp", "not a picture");
  }

  // Runs the game on the levels folder under data with --record-demo, chooses the first
  // playable level from the Levels menu with the keys, plays a moment and ends it.
  int record(const std::string& demo) {
    const std::string err = folder_->path("stderr.txt");
    pid_t pid = fork();
    if (pid == 0) {
      if (!std::freopen(err.c_str(), "w", stderr) || !std::freopen("/dev/null", "w", stdout)) {
        _exit(126);
      }
      setenv("XDG_DATA_HOME", data_.c_str(), 1);
      execl(IRONFLAG_GAME_PATH, IRONFLAG_GAME_PATH, "--record-demo", demo.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    int wstatus = 0;
    bool ended = false;
    auto hasEnded = [&] { return ended || (ended = waitpid(pid, &wstatus, WNOHANG) == pid); };
    const std::string find = "xdotool search --onlyvisible --class ironflag";
    if (waitUntil(
            [&] { return hasEnded() || std::system((find + " >/dev/null 2>&1").c_str()) == 0; }) &&
        !ended) {
      pause(500);
      xdotool("search --onlyvisible --class ironflag mousemove --window %1 600 460");
      for (const char* key : {"Down", "Down", "Return", "Down", "Return"}) {
        pause(400);
        xdotool(std::string("key ") + key);
      }
      pause(2500);
      xdotool("key space");
      pause(600);
    }
    if (!ended) kill(pid, SIGTERM);
    if (!waitUntil(hasEnded)) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
    }
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  }

  std::unique_ptr<PrivateDisplay> display_;
  std::unique_ptr<ReplayRun> folder_;
  std::string data_;
};

TEST_F(MenuDemoTest, ALevelChosenFromTheMenuReplaysOnAnyLevelsFolder) {
  const std::string demo = folder_->path("menu.demo");
  ASSERT_EQ(record(demo), 0) << readText(folder_->path("stderr.txt"));
  const std::string text = readText(demo);
  EXPECT_NE(text.find("\nlevelsmenu 1 0\n"), std::string::npos);  // the button, at start
  EXPECT_NE(text.find("\nlevelsmenu 1 2\nlevelentry YS1ub3Rlcy5ibXA= "), std::string::npos);
  EXPECT_NE(text.find("\nlevel b-mine.bmp\nleveldata "), std::string::npos);

  const std::string empty = folder_->path("empty"), other = folder_->path("other");
  std::filesystem::create_directories(empty + "/ironflag/levels");
  std::filesystem::create_directories(other + "/ironflag/levels");
  writeOwnLevel(other + "/ironflag/levels/0-first.bmp");
  writeText(other + "/ironflag/levels/b-mine.bmp", "another file of that name");
  for (const std::string& where : {empty, other, data_}) {
    SCOPED_TRACE(where);
    ReplayRun run = ReplayRun::inNewFolder();
    run.start(demo, {"XDG_DATA_HOME=" + where});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
  }
  ReplayRun watched = ReplayRun::inNewFolder();
  watched.options = {"--play-demo"};
  watched.start(demo, {"XDG_DATA_HOME=" + other}, "", IRONFLAG_GAME_PATH);
  EXPECT_EQ(watched.status, 0) << watched.err;
  EXPECT_EQ(watched.err.find("diverges"), std::string::npos) << watched.err;
}

}  // namespace
