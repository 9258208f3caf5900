// Full screen on and off with a real window manager: this test runs its own Xvfb with openbox,
// since without a window manager full screen is not real under Xvfb. It skips when either
// program is missing.
#include <gtest/gtest.h>

#include <string>

#include "app/platform/sdl_platform.h"
#include "app/window.h"
#include "signals/signals.h"
#include "tests/app/private_display.h"
#include "tests/support/wait_until.h"

namespace {

constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;

std::string gResizes;
void logResize(int width, int height) {
  gResizes += "[" + std::to_string(width) + "," + std::to_string(height) + "]";
}

TEST(Fullscreen, OnAndOffRestoresTheSavedPlacement) {
  PrivateDisplay display;
  if (!display.start(SCREEN_WIDTH, SCREEN_HEIGHT, true)) {
    if (display.why().find("not installed") != std::string::npos) GTEST_SKIP() << display.why();
    FAIL() << display.why();
  }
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
  // The window manager frames the window again in its own time; wait for it to settle.
  WindowPlacement after;
  waitUntil([&] {
    PlatformMessage message;
    while (platform.peekMessage(message)) {
      platform.translateMessage(message);
      platform.dispatchMessage(message);
    }
    return platform.getWindowPlacement(gWindow, after) && after.x == before.x &&
           after.y == before.y && after.width == before.width && after.height == before.height;
  });
  ASSERT_TRUE(platform.getWindowPlacement(gWindow, after));
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);

  setFullscreen(0);  // windowed already: nothing happens
  EXPECT_EQ(gClientWidth, windowedWidth);

  platform.destroyWindow(gWindow);
  gWindow = nullptr;
  releaseRenderContext();
}

}  // namespace
