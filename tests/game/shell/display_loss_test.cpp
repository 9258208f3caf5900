// The display server dies under the running game. The real ironflag runs on a private Xvfb,
// which the test kills once the main loop is under way; the game must end on its own, with one
// line and status 1. Where in the pass the connection breaks is a race, so it is run several
// times, with both signals and a different pause before the kill each time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/private_display.h"
#include "tests/support/wait_until.h"

namespace {

constexpr int RUNS = 8;

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The game keeps its settings under XDG_CONFIG_HOME: a folder of the test's own, so that no
// settings of the machine's user are read (or complained about).
pid_t startGame(const std::string& errPath) {
  const std::string config = errPath + ".config";
  pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen("/dev/null", "w", stdout) || !std::freopen(errPath.c_str(), "w", stderr)) {
      _exit(126);
    }
    setenv("ALSOFT_DRIVERS", "null", 1);
    mkdir(config.c_str(), 0700);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("HOME", config.c_str(), 1);
    execl(IRONFLAG_PATH, IRONFLAG_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// The main loop writes the frame rate into the title from its first pass on.
bool mainLoopRuns() {
  return std::system("xdotool search --name ' fps$' >/dev/null 2>&1") == 0;
}

// A game running its main loop on a fresh private display, or -1. Now and then a fresh Xvfb that
// has answered one client still turns the game's connection away (the game then says so and
// ends before its loop runs): that display is dropped and another one started.
pid_t startGameOnFreshDisplay(PrivateDisplay& display, const std::string& errPath,
                              std::string& why) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!display.start(640, 480, false)) {
      why = display.why();
      continue;
    }
    const pid_t game = startGame(errPath);
    int status = 0;
    bool exited = false;
    waitUntil([&] {
      exited = waitpid(game, &status, WNOHANG) == game;
      return exited || mainLoopRuns();
    });
    if (!exited && mainLoopRuns()) return game;
    if (!exited) {
      kill(game, SIGKILL);
      waitpid(game, &status, 0);
    }
    why = "the game's main loop never ran: " + readFile(errPath);
    display.killServer(SIGTERM);
  }
  return -1;
}

// Whether the game ended by itself after its display was killed, with its wait status. A hang
// is what these tests are about: the wait is generous, then the game is ended.
bool waitForTheEnd(pid_t game, int& status) {
  const bool ended =
      waitUntil([&] { return waitpid(game, &status, WNOHANG) == game; }, std::chrono::seconds(20));
  if (!ended) {
    kill(game, SIGKILL);
    waitpid(game, &status, 0);
  }
  return ended;
}

TEST(DisplayLoss, TheGameEndsWithOneLineAndStatus1EveryTime) {
  if (!PrivateDisplay::installed("Xvfb") || !PrivateDisplay::installed("xdotool")) {
    GTEST_SKIP() << "needs Xvfb and xdotool";
  }
  const std::string errPath = "/tmp/ironflag-display-loss-" + std::to_string(getpid()) + ".txt";
  for (int run = 0; run < RUNS; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    PrivateDisplay display;
    std::string why;
    const pid_t game = startGameOnFreshDisplay(display, errPath, why);
    ASSERT_GT(game, 0) << why;
    std::this_thread::sleep_for(std::chrono::milliseconds(23 * run));
    display.killServer(run % 2 == 0 ? SIGKILL : SIGTERM);
    int status = 0;
    const bool ended = waitForTheEnd(game, status);
    ASSERT_TRUE(ended) << "the game did not end after its display was killed";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(readFile(errPath), "ironflag: lost the connection to the display\n");
  }
  std::remove(errPath.c_str());
  std::filesystem::remove_all(errPath + ".config");
}

// The display killed at a spread of moments from the game's start to a second after it, so that
// it breaks in every stage of start-up (SDL's video starting, the window and its OpenGL context
// being made, the media loading, the first passes): every run ends with status 1 and one line,
// never a crash and never Xlib's own lines.
TEST(DisplayLoss, AtAnyMomentOfStartUpTheGameEndsWithOneLineAndStatus1) {
  if (!PrivateDisplay::installed("Xvfb")) GTEST_SKIP() << "needs Xvfb";
  // Start-up takes a few tenths of a second: the moments lie closer together there.
  std::vector<int> delays;
  for (int ms = 0; ms < 300; ms += 10) delays.push_back(ms);
  for (int ms = 300; ms <= 1000; ms += 100) delays.push_back(ms);
  const std::string errPath =
      "/tmp/ironflag-display-loss-start-" + std::to_string(getpid()) + ".txt";
  for (size_t run = 0; run < delays.size(); ++run) {
    const int delayMs = delays[run];
    SCOPED_TRACE("killed " + std::to_string(delayMs) + " ms after the start");
    PrivateDisplay display;
    ASSERT_TRUE(display.start(640, 480, false)) << display.why();
    const pid_t game = startGame(errPath);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    display.killServer(run % 2 == 0 ? SIGKILL : SIGTERM);
    int status = 0;
    const bool ended = waitForTheEnd(game, status);
    ASSERT_TRUE(ended) << "the game did not end after its display was killed";
    EXPECT_TRUE(WIFEXITED(status))
        << "ended by signal " << WTERMSIG(status) << ": " << readFile(errPath);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // Before the window's connection is made the game cannot open its window; after, it has
    // lost it. Either is one line.
    const std::string errors = readFile(errPath);
    const bool lost = errors == "ironflag: lost the connection to the display\n";
    const bool noWindow = errors.rfind("ironflag: cannot open a window with OpenGL: ", 0) == 0 &&
                          errors.find('\n') == errors.size() - 1;
    EXPECT_TRUE(lost || noWindow) << errors;
  }
  std::remove(errPath.c_str());
  std::filesystem::remove_all(errPath + ".config");
}

}  // namespace
