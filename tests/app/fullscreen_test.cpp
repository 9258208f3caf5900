// Full screen on and off with a real window manager: this test runs its own Xvfb with openbox,
// since without a window manager full screen is not real under Xvfb. It skips when either
// program is missing. The window's geometry is read back from the X server (xwininfo), not from
// SDL, so that the test sees what the player sees.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/platform/sdl_platform.h"
#include "app/window.h"
#include "signals/signals.h"
#include "tests/app/private_display.h"
#include "tests/support/wait_until.h"

namespace {

constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;
constexpr int ROUND_TRIPS = 10;

std::string gResizes;
void logResize(int width, int height) {
  gResizes += "[" + std::to_string(width) + "," + std::to_string(height) + "]";
}

// The client area on the screen, as the X server has it.
struct ClientGeometry {
  int x = -1, y = -1, width = -1, height = -1;
  bool operator==(const ClientGeometry&) const = default;
};

std::string describe(const ClientGeometry& g) {
  return std::to_string(g.width) + "x" + std::to_string(g.height) + " at " + std::to_string(g.x) +
         "," + std::to_string(g.y);
}

// The X window of this process's one window (SDL sets its _NET_WM_PID), 0 when none is found.
unsigned long ownXWindow() {
  std::string command = "xdotool search --pid " + std::to_string(getpid()) + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return 0;
  unsigned long window = 0;
  if (std::fscanf(pipe, "%lu", &window) != 1) window = 0;
  pclose(pipe);
  return window;
}

ClientGeometry readClientGeometry(unsigned long xWindow) {
  ClientGeometry geometry;
  std::string command = "xwininfo -id " + std::to_string(xWindow) + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return geometry;
  char line[256];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::sscanf(line, " Absolute upper-left X: %d", &geometry.x);
    std::sscanf(line, " Absolute upper-left Y: %d", &geometry.y);
    std::sscanf(line, " Width: %d", &geometry.width);
    std::sscanf(line, " Height: %d", &geometry.height);
  }
  pclose(pipe);
  return geometry;
}

void handleMessages(SdlPlatform& platform) {
  PlatformMessage message;
  while (platform.peekMessage(message)) {
    platform.translateMessage(message);
    platform.dispatchMessage(message);
  }
}

// Handles what arrives meanwhile, as the main loop would, until the client area is as wanted
// and the window procedure has been told its size. The window manager's own configure events
// may still come after a change has settled, each telling the size of its moment.
bool waitForGeometry(SdlPlatform& platform, unsigned long xWindow, const ClientGeometry& wanted,
                     ClientGeometry& seen) {
  return waitUntil([&] {
    handleMessages(platform);
    seen = readClientGeometry(xWindow);
    return seen == wanted && gClientWidth == static_cast<uint32_t>(wanted.width) &&
           gClientHeight == static_cast<uint32_t>(wanted.height);
  });
}

TEST(Fullscreen, RoundTripsLeaveTheWindowExactlyAsItWas) {
  PrivateDisplay display;
  if (!display.start(SCREEN_WIDTH, SCREEN_HEIGHT, true)) {
    if (display.why().find("not installed") != std::string::npos) GTEST_SKIP() << display.why();
    FAIL() << display.why();
  }
  SdlPlatform platform;
  gPlatform = &platform;
  openWindow();
  unsigned long xWindow = ownXWindow();
  ASSERT_NE(xWindow, 0u);
  // The window manager draws a frame: the client area is smaller than the outer 640 x 480.
  WindowPlacement placement;
  ASSERT_TRUE(platform.getWindowPlacement(gWindow, placement));
  EXPECT_EQ(placement.width, 640);
  EXPECT_EQ(placement.height, 480);
  ClientGeometry before;
  ASSERT_TRUE(waitUntil([&] {
    handleMessages(platform);
    before = readClientGeometry(xWindow);
    return before.width == static_cast<int>(gClientWidth) &&
           before.height == static_cast<int>(gClientHeight);
  })) << describe(before);
  EXPECT_LE(before.width, 640);
  EXPECT_LT(before.height, 480);
  const ClientGeometry screen{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};

  gResizeSignal.connect(logResize);
  for (int trip = 1; trip <= ROUND_TRIPS; ++trip) {
    SCOPED_TRACE("round trip " + std::to_string(trip));
    gResizes.clear();
    setFullscreen(1);
    EXPECT_EQ(gFullscreen, 1);
    EXPECT_EQ(gClientWidth, static_cast<uint32_t>(SCREEN_WIDTH));
    EXPECT_EQ(gClientHeight, static_cast<uint32_t>(SCREEN_HEIGHT));
    EXPECT_NE(gResizes.find("[1024,768]"), std::string::npos) << gResizes;
    ClientGeometry seen;
    EXPECT_TRUE(waitForGeometry(platform, xWindow, screen, seen)) << describe(seen);

    if (trip == 1) {
      std::string entered = gResizes;
      setFullscreen(1);         // already in full screen: nothing happens
      setWindowSize(300, 300);  // ignored in full screen
      EXPECT_EQ(gResizes, entered);
      EXPECT_EQ(gClientWidth, static_cast<uint32_t>(SCREEN_WIDTH));
    }

    setFullscreen(0);
    EXPECT_EQ(gFullscreen, 0);
    EXPECT_EQ(gClientWidth, static_cast<uint32_t>(before.width));
    EXPECT_EQ(gClientHeight, static_cast<uint32_t>(before.height));
    ASSERT_TRUE(waitForGeometry(platform, xWindow, before, seen))
        << "left full screen as " << describe(seen) << ", was " << describe(before);
  }
  gResizeSignal.disconnect(logResize);

  setFullscreen(0);  // windowed already: nothing happens
  EXPECT_EQ(gClientWidth, static_cast<uint32_t>(before.width));

  platform.destroyWindow(gWindow);
  gWindow = nullptr;
  releaseRenderContext();
}

}  // namespace
