// Demos of the real game: ironflag --record-demo on the SDL backend, played for a few seconds
// with xdotool (moves, shots, pause, full screen, the mouse), then checked by ironflag-replay
// and by ironflag --play-demo in a window; the same demo with one key press changed, and cut in
// the middle of a line. Everything runs on a display of the test's own, so that full screen has
// the same size when the demo is recorded and when it is checked.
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
  static void SetUpTestSuite() {
    display_ = std::make_unique<PrivateDisplay>();
    if (!PrivateDisplay::installed("xdotool")) {
      skip_ = "xdotool is not installed";
      return;
    }
    if (!display_->start(1024, 768, false)) {
      skip_ = display_->why();
      return;
    }
    recording_ = std::make_unique<ReplayRun>(ReplayRun::inNewFolder());
    demo_ = recording_->path("game.demo");
    // On a machine starting many displays at once, now and then a display stops answering
    // before the game connects: the game then ends at once, and a fresh display is tried once.
    recordStatus_ = record(demo_, recording_->path("stderr.txt"));
    if (recordStatus_ == NO_WINDOW) {
      display_ = std::make_unique<PrivateDisplay>();
      if (!display_->start(1024, 768, false)) return;
      recordStatus_ = record(demo_, recording_->path("stderr.txt"));
    }
  }

  static void TearDownTestSuite() {
    recording_.reset();
    display_.reset();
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
      execl(IRONFLAG_GAME_PATH, IRONFLAG_GAME_PATH, "--record-demo", demo.c_str(),
            static_cast<char*>(nullptr));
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

  static std::unique_ptr<PrivateDisplay> display_;
  static std::unique_ptr<ReplayRun> recording_;
  static std::string skip_, demo_;
  static int recordStatus_;
};

std::unique_ptr<PrivateDisplay> DemoTest::display_;
std::unique_ptr<ReplayRun> DemoTest::recording_;
std::string DemoTest::skip_, DemoTest::demo_;
int DemoTest::recordStatus_ = -1;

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

TEST_F(DemoTest, TheRunnerPassesEveryCheckUpToTheExit) {
  ASSERT_EQ(recordStatus_, 0);
  ReplayRun run = ReplayRun::scriptFile(demo_);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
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
            pause(1200);
            xdotool(std::string("key ") + key);
          }
        }) {}
  ~Viewer() { thread_.join(); }

 private:
  std::thread thread_;
};

// The viewer's full screen changes the window, never the game: every check still passes.
TEST_F(DemoTest, PlayingItInAWindowPassesEveryCheck) {
  ASSERT_EQ(recordStatus_, 0);
  ReplayRun run = ReplayRun::inNewFolder();
  run.options = {"--play-demo"};
  {
    Viewer viewer({"F11", "Up", "space", "F11"});
    run.start(demo_, {}, "", IRONFLAG_GAME_PATH);
  }
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("diverges"), std::string::npos) << run.err;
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

}  // namespace
