// Full screen on and off with a real window manager: this test runs its own Xvfb with openbox,
// since without a window manager full screen is not real under Xvfb. It skips when either
// program is missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/platform/sdl_platform.h"
#include "app/window.h"
#include "signals/signals.h"

namespace {

constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;

bool installed(const char* program) {
  std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

pid_t spawn(const char* const argv[], int outputFd) {
  pid_t pid = fork();
  if (pid == 0) {
    if (outputFd >= 0) dup2(outputFd, 1);
    std::freopen("/dev/null", "w", stderr);
    execvp(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  return pid;
}

// Xvfb on a free display (it names it through -displayfd), openbox on it, DISPLAY set.
class WindowManagerDisplay {
 public:
  bool start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::string screen = std::to_string(SCREEN_WIDTH) + "x" + std::to_string(SCREEN_HEIGHT) + "x24";
    const char* xvfb[] = {"Xvfb",         "-displayfd", "3",         "-screen", "0",
                          screen.c_str(), "-r",         "-nolisten", "tcp",     nullptr};
    xvfb_ = fork();
    if (xvfb_ == 0) {
      dup2(fds[1], 3);
      std::freopen("/dev/null", "w", stderr);
      execvp(xvfb[0], const_cast<char* const*>(xvfb));
      _exit(127);
    }
    close(fds[1]);
    char number[16] = {};
    ssize_t got = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (got <= 0) return false;
    display_ = ":" + std::string(number, number + strcspn(number, "\n"));
    setenv("DISPLAY", display_.c_str(), 1);
    const char* openbox[] = {"openbox", nullptr};
    openbox_ = spawn(openbox, -1);
    // The window manager is ready once it has set its check window on the root.
    for (int i = 0; i < 100; ++i) {
      if (std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") ==
          0) {
        return true;
      }
      usleep(50000);
    }
    return false;
  }
  ~WindowManagerDisplay() {
    for (pid_t pid : {openbox_, xvfb_}) {
      if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
      }
    }
  }

 private:
  pid_t xvfb_ = -1, openbox_ = -1;
  std::string display_;
};

std::string gResizes;
void logResize(int width, int height) {
  gResizes += "[" + std::to_string(width) + "," + std::to_string(height) + "]";
}

TEST(Fullscreen, OnAndOffRestoresTheSavedPlacement) {
  for (const char* program : {"Xvfb", "openbox", "xprop"}) {
    if (!installed(program)) GTEST_SKIP() << program << " is not installed";
  }
  WindowManagerDisplay display;
  ASSERT_TRUE(display.start()) << "Xvfb with openbox did not come up";
  SdlPlatform platform;
  gPlatform = &platform;
  openWindow();
  uint32_t windowedWidth = gClientWidth, windowedHeight = gClientHeight;
  WindowPlacement before;
  ASSERT_TRUE(platform.getWindowPlacement(gWindow, before));
  // The window manager draws a frame: the client area is smaller than the outer 640 x 480.
  EXPECT_LE(windowedWidth, 640u);
  EXPECT_LT(windowedHeight, 480u);
  EXPECT_EQ(before.width, 640);
  EXPECT_EQ(before.height, 480);

  gResizeSignal.connect(logResize);
  setFullscreen(1);
  EXPECT_EQ(gFullscreen, 1);
  EXPECT_EQ(gClientWidth, static_cast<uint32_t>(SCREEN_WIDTH));
  EXPECT_EQ(gClientHeight, static_cast<uint32_t>(SCREEN_HEIGHT));
  std::string entered = gResizes;
  EXPECT_NE(entered.find("[1024,768]"), std::string::npos) << entered;

  setFullscreen(1);         // already in full screen: nothing happens
  setWindowSize(300, 300);  // ignored in full screen
  EXPECT_EQ(gResizes, entered);
  EXPECT_EQ(gClientWidth, static_cast<uint32_t>(SCREEN_WIDTH));

  setFullscreen(0);
  gResizeSignal.disconnect(logResize);
  EXPECT_EQ(gFullscreen, 0);
  EXPECT_EQ(gClientWidth, windowedWidth);
  EXPECT_EQ(gClientHeight, windowedHeight);
  WindowPlacement after;
  ASSERT_TRUE(platform.getWindowPlacement(gWindow, after));
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);

  setFullscreen(0);  // windowed already: nothing happens
  EXPECT_EQ(gClientWidth, windowedWidth);

  platform.destroyWindow(gWindow);
  gWindow = nullptr;
}

}  // namespace
