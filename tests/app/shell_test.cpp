// The shell on the real SDL backend: one window with an OpenGL context under the test display.
//
// Index
//   Fixture: the window, opened once
//   Resizes: nested resize inside the emission, height 0
//   Swap interval
//   Key table and key messages
//   Mouse coordinates
//   Real input through the X server (xdotool)
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/main_loop.h"
#include "app/platform/keycodes.h"
#include "app/platform/sdl_platform.h"
#include "app/window.h"
#include "signals/signals.h"
#include "tests/app/private_display.h"
#include "tests/support/wait_until.h"

// ---------------------------------------------------------------------------------------------
// Fixture: the window, opened once
// ---------------------------------------------------------------------------------------------
namespace {

std::string gLog;

class ShellWindow : public ::testing::Test {
 protected:
  // Its own X server when it can: real key and mouse input goes to the focused window, which
  // a window of another test on a shared display could take.
  static void SetUpTestSuite() {
    static PrivateDisplay display;
    if (!display.start(1024, 768, false) && !std::getenv("DISPLAY")) return;
    static SdlPlatform platform;
    gPlatform = &platform;
    openWindow();
  }
  void SetUp() override {
    if (!gWindow) GTEST_SKIP() << "no DISPLAY: the shell needs a window";
    gLog.clear();
    clearKeys();
  }
};

void logf(const char* format, int a, int b) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  gLog += text;
}

// ---------------------------------------------------------------------------------------------
// Resizes: nested resize inside the emission, height 0
// ---------------------------------------------------------------------------------------------
// Like the game's handler: a client area narrower than high is squared from inside the emission.
void squareWhenNarrow(int width, int height) {
  float projection[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  GLint mode;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  // The frustum (-a, a, -1, 1, 2, 100) has 2/a and 2 on its diagonal.
  bool frustum = height == 0 || (std::fabs(projection[0] - 2.0f * height / width) < 1e-4f &&
                                 std::fabs(projection[5] - 2.0f) < 1e-4f);
  logf(frustum && mode == GL_MODELVIEW ? "(%d,%d)" : "(%d,%d bad projection)", width, height);
  if (width < height) setWindowSize(height, height);
}
void logResize(int width, int height) {
  logf("[%d,%d]", width, height);
}

TEST_F(ShellWindow, ResizeInsideTheEmissionNestsAndTheOuterEmissionContinues) {
  gResizeSignal.connect(squareWhenNarrow);
  gResizeSignal.connect(logResize);
  setWindowSize(300, 400);
  gResizeSignal.disconnect(squareWhenNarrow);
  gResizeSignal.disconnect(logResize);
  EXPECT_EQ(gLog, "(300,400)(400,400)[400,400][300,400]");
  EXPECT_EQ(gClientWidth, 400u);
  EXPECT_EQ(gClientHeight, 400u);
  EXPECT_STREQ(getWindowTitle(), "400, 400");
  // The same size again sends no message.
  gResizeSignal.connect(logResize);
  setWindowSize(400, 400);
  gResizeSignal.disconnect(logResize);
  EXPECT_EQ(gLog, "(300,400)(400,400)[400,400][300,400]");
}

void drainFor(uint32_t ms);
bool haveXdotool();
void drainUntilLogHolds(const std::string& text);

// Sizes set by the program arrive inside the call; the window system's later report of the same
// size is not delivered again, while a size changed from outside arrives through the queue. The
// X server reports in order, so once the outside size has arrived the earlier report has too.
TEST_F(ShellWindow, EverySizeReachesTheProcedureExactlyOnce) {
  gResizeSignal.connect(logResize);
  setWindowSize(500, 300);
  std::string inside = gLog;
  drainFor(300);
  std::string afterDrain = gLog;
  setWindowTitle("shell-test-window");
  int result = std::system(
      "xdotool search --sync --name '^shell-test-window$' windowsize --sync %1 420 260");
  if (result == 0) drainUntilLogHolds("[420,260]");
  gResizeSignal.disconnect(logResize);
  EXPECT_EQ(inside, "[500,300]");
  EXPECT_EQ(afterDrain, "[500,300]");
  if (result == 0) {
    EXPECT_EQ(gLog, "[500,300][420,260]");
    EXPECT_EQ(gClientWidth, 420u);
  }
}

// Without a window manager nothing keeps an outside resize within the window's maximum: a
// client area larger than the context can draw (or than the largest texture, which holds the
// game's copy of the frame) is taken back to that limit before any frame is drawn at its size.
TEST_F(ShellWindow, AnOutsideSizeBeyondWhatTheContextDrawsIsTakenBackToTheLimit) {
  if (!haveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  GLint viewport[2] = {0, 0}, texture = 0;
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
  const uint32_t limitW = static_cast<uint32_t>(std::min(viewport[0], texture));
  const uint32_t limitH = static_cast<uint32_t>(std::min(viewport[1], texture));
  ASSERT_LT(limitW, 32767u) << "this driver draws any X window; nothing to take back";
  setWindowTitle("shell-test-window");
  const uint32_t before = gClientWidth;
  ASSERT_EQ(std::system("xdotool search --sync --name '^shell-test-window$' windowsize %1 "
                        "32767 32767"),
            0);
  ASSERT_TRUE(waitUntil([&] {
    drainFor(10);
    return gClientWidth != before;
  }));
  EXPECT_EQ(gClientWidth, limitW);
  EXPECT_EQ(gClientHeight, limitH);
  int drawableW = 0, drawableH = 0;
  SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &drawableW, &drawableH);
  EXPECT_EQ(static_cast<uint32_t>(drawableW), limitW);
  EXPECT_EQ(static_cast<uint32_t>(drawableH), limitH);
  setWindowSize(640, 480);  // nothing is drawn at the limit: a frame there takes gigabytes
}

TEST_F(ShellWindow, HeightZeroIsAnnouncedButKeepsTheProjection) {
  applyResize(200, 100);  // projection diagonal 2/a = 1
  gResizeSignal.connect(logResize);
  gPlatform->sendMessage(gWindow, WM_SIZE, SIZE_MINIMIZED, packWords(320, 0));
  gResizeSignal.disconnect(logResize);
  float projection[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  GLint mode;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(gLog, "[320,0]");
  EXPECT_EQ(gClientWidth, 320u);
  EXPECT_EQ(gClientHeight, 0u);
  EXPECT_STREQ(getWindowTitle(), "320, 0");
  EXPECT_FLOAT_EQ(projection[0], 1.0f);
  EXPECT_EQ(mode, GL_MODELVIEW);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---------------------------------------------------------------------------------------------
// Swap interval: --vsync and --no-vsync reach the driver when the context is made
// ---------------------------------------------------------------------------------------------
// Xvfb's GLX cannot set an interval: there the request shows as the driver's refusal on
// standard error, and start-up goes on. A driver that takes it reports it back.
std::string makeContextWithSwapInterval(int interval) {
  gSwapIntervalRequest = interval;
  DeviceContext deviceContext = nullptr;
  GlContext context = nullptr;
  ::testing::internal::CaptureStderr();
  createRenderContext(gWindow, deviceContext, context);
  std::string errors = ::testing::internal::GetCapturedStderr();
  if (errors.empty() && interval != SWAP_INTERVAL_DRIVER_DEFAULT) {
    EXPECT_EQ(SDL_GL_GetSwapInterval(), interval);
  }
  gPlatform->makeCurrent(gDeviceContext, gRenderContext);
  gPlatform->deleteGlContext(context);
  gPlatform->releaseDC(gWindow, deviceContext);
  gSwapIntervalRequest = SWAP_INTERVAL_DRIVER_DEFAULT;
  return errors;
}

TEST_F(ShellWindow, TheRequestedSwapIntervalReachesTheDriver) {
  for (int interval : {1, 0}) {
    std::string errors = makeContextWithSwapInterval(interval);
    if (errors.empty()) continue;
    EXPECT_EQ(
        errors.rfind("ironflag: cannot set the swap interval to " + std::to_string(interval) + ": ",
                     0),
        0u)
        << errors;
  }
  EXPECT_EQ(makeContextWithSwapInterval(SWAP_INTERVAL_DRIVER_DEFAULT), "");
}

// ---------------------------------------------------------------------------------------------
// Key table and key messages
// ---------------------------------------------------------------------------------------------
void logKeyDown(int key, int firstPress) {
  logf("down %d %d;", key, firstPress);
}
void logKeyUp(int key, int) {
  logf("up %d;", key, 0);
}
void logKeyUpSignal(int key) {
  logKeyUp(key, 0);
}
void logChar(int code) {
  logf("char %d;", code, 0);
}

TEST_F(ShellWindow, KeyMessagesUpdateTheTableBeforeTheSignal) {
  struct Step {
    uint32_t message;
    uintptr_t key;
    intptr_t lParam;
    int tableIndex;  // entry expected to hold `down` afterwards
    int down;
  };
  const Step steps[] = {
      {WM_KEYDOWN, 'A', packKeyState(30, false, false), 'A', 1},
      {WM_KEYDOWN, 'A', packKeyState(30, true, false), 'A', 1},  // auto-repeat
      {WM_KEYUP, 'A', packKeyState(30, true, true), 'A', 0},
      {WM_KEYDOWN, 0x141, packKeyState(0, false, false), 0x41, 1},  // modulo 256
      {WM_KEYUP, 0x241, packKeyState(0, true, true), 0x41, 0},
      {WM_SYSKEYDOWN, VK_F10, packKeyState(0, false, false), VK_F10 & 0xFF, 0},  // passed on
      {WM_CHAR, 13, 1, 13, 0},  // characters leave the table alone
  };
  gKeyDownSignal.connect(logKeyDown);
  gKeyUpSignal.connect(logKeyUpSignal);
  gCharSignal.connect(logChar);
  for (const Step& step : steps) {
    gPlatform->sendMessage(gWindow, step.message, step.key, step.lParam);
    EXPECT_EQ(gKeys[step.tableIndex], step.down) << "after message " << step.message;
  }
  gKeyDownSignal.disconnect(logKeyDown);
  gKeyUpSignal.disconnect(logKeyUpSignal);
  gCharSignal.disconnect(logChar);
  EXPECT_EQ(gLog, "down 65 1;down 65 0;up 65;down 321 1;up 577;char 13;");
}

TEST_F(ShellWindow, NegativeKeyCodesAreIgnored) {
  setKeyDown(-1);
  setKeyDown(-256);
  for (int i = 0; i < KEY_TABLE_SIZE; ++i) ASSERT_EQ(gKeys[i], 0) << i;
  setKeyDown(255);
  EXPECT_EQ(isKeyDown(-1), 0);
  EXPECT_EQ(isKeyDown(255 + 256), 1);
  setKeyUp(-1);
  EXPECT_EQ(isKeyDown(255), 1);
}

// ---------------------------------------------------------------------------------------------
// Mouse coordinates
// ---------------------------------------------------------------------------------------------
void logLeftDown(int x, int y) {
  logf("L+ %d %d;", x, y);
}
void logLeftUp(int x, int y) {
  logf("L- %d %d;", x, y);
}
void logRightDown(int x, int y) {
  logf("R+ %d %d;", x, y);
}
void logRightUp(int x, int y) {
  logf("R- %d %d;", x, y);
}
void logMove(int x, int y) {
  logf("M %d %d;", x, y);
}

struct MouseSignals {
  MouseSignals() {
    gLeftDownSignal.connect(logLeftDown);
    gLeftUpSignal.connect(logLeftUp);
    gRightDownSignal.connect(logRightDown);
    gRightUpSignal.connect(logRightUp);
    gMouseMoveSignal.connect(logMove);
  }
  ~MouseSignals() {
    gLeftDownSignal.disconnect(logLeftDown);
    gLeftUpSignal.disconnect(logLeftUp);
    gRightDownSignal.disconnect(logRightDown);
    gRightUpSignal.disconnect(logRightUp);
    gMouseMoveSignal.disconnect(logMove);
  }
};

TEST_F(ShellWindow, MouseYCountsFromTheBottomAndGoesNegativeBeyondTheEdges) {
  applyResize(632, 446);
  MouseSignals signals;
  const struct {
    uint32_t message;
    int x, y;  // client coordinates from the top, as the platform reports them
  } messages[] = {
      {WM_LBUTTONDOWN, 0, 0},   {WM_MOUSEMOVE, -5, 500}, {WM_MOUSEMOVE, 700, -3},
      {WM_RBUTTONDOWN, 10, 20}, {WM_RBUTTONUP, 10, 20},  {WM_LBUTTONUP, -7, -5},
  };
  for (const auto& m : messages) gPlatform->sendMessage(gWindow, m.message, 0, packWords(m.x, m.y));
  EXPECT_EQ(gLog, "L+ 0 446;M -5 -54;M 700 449;R+ 10 426;R- 10 426;L- -7 451;");
}

TEST_F(ShellWindow, RelativeMouseModeSilencesMoves) {
  applyResize(632, 446);
  MouseSignals signals;
  int x, y;
  ASSERT_TRUE(gPlatform->getCursorPos(x, y));
  setRelativeMouse(1, x, y);
  gPlatform->sendMessage(gWindow, WM_MOUSEMOVE, 0, packWords(3, 4));
  setRelativeMouse(0, 0, 0);
  gPlatform->sendMessage(gWindow, WM_MOUSEMOVE, 0, packWords(3, 4));
  EXPECT_EQ(gLog, "M 3 442;");
}

void logDelta(int dx, int dy) {
  logf("D %d %d;", dx, dy);
}

// The real pointer: moved away from the anchor, the next frame reports the offset (dy positive
// upwards) and puts the pointer back; a frame with the pointer on the anchor reports nothing.
TEST_F(ShellWindow, RelativeMouseFrameReportsTheOffsetAndRecentres) {
  gMouseDeltaSignal.connect(logDelta);
  setRelativeMouse(1, 300, 300);
  ASSERT_TRUE(gPlatform->setCursorPos(310, 290));
  runFrame();
  int x = 0, y = 0;
  ASSERT_TRUE(gPlatform->getCursorPos(x, y));
  runFrame();
  setRelativeMouse(0, 0, 0);
  gMouseDeltaSignal.disconnect(logDelta);
  EXPECT_EQ(gLog, "D 10 10;");
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 300);
}

// ---------------------------------------------------------------------------------------------
// Real input through the X server (xdotool)
// ---------------------------------------------------------------------------------------------
bool haveXdotool() {
  return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

// Delivers what the queue holds, like the main loop's drain.
void drainQueue() {
  PlatformMessage message;
  while (gPlatform->peekMessage(message)) {
    if (message.message == WM_QUIT) continue;
    gPlatform->translateMessage(message);
    gPlatform->dispatchMessage(message);
  }
}

// Drains until the log holds `wantEntries` entries, or a generous deadline has passed.
void drainUntil(size_t wantEntries) {
  waitUntil([&] {
    drainQueue();
    return static_cast<size_t>(std::count(gLog.begin(), gLog.end(), ';')) >= wantEntries;
  });
}

void drainUntilLogHolds(const std::string& text) {
  waitUntil([&] {
    drainQueue();
    return gLog.find(text) != std::string::npos;
  });
}

void drainFor(uint32_t ms) {
  uint32_t start = gPlatform->tickCount();
  while (gPlatform->tickCount() - start < ms) {
    drainQueue();
    gPlatform->sleep(5);
  }
}

TEST_F(ShellWindow, RealKeysArriveAsVirtualKeysWithTheirCharacters) {
  if (!haveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  setWindowTitle("shell-test-window");
  ASSERT_EQ(std::system("xdotool search --sync --name '^shell-test-window$' windowfocus --sync "
                        "key --delay 20 a Return BackSpace F5 Left minus KP_Add Delete Tab "
                        "Escape 7"),
            0);
  gKeyDownSignal.connect(logKeyDown);
  gKeyUpSignal.connect(logKeyUpSignal);
  gCharSignal.connect(logChar);
  drainUntil(30);
  gKeyDownSignal.disconnect(logKeyDown);
  gKeyUpSignal.disconnect(logKeyUpSignal);
  gCharSignal.disconnect(logChar);
  EXPECT_EQ(gLog,
            "down 65 1;char 97;up 65;down 13 1;char 13;up 13;down 8 1;char 8;up 8;"
            "down 116 1;up 116;down 37 1;up 37;down 189 1;char 45;up 189;"
            "down 107 1;char 43;up 107;down 46 1;up 46;down 9 1;char 9;up 9;"
            "down 27 1;char 27;up 27;down 55 1;char 55;up 55;");
}

// Text the window system delivers as UTF-8 becomes Windows-1252 character messages; characters
// that encoding lacks are dropped. (SDL's own queue carries the text: xdotool cannot type
// non-ASCII text into a window under Xvfb.)
TEST_F(ShellWindow, TextInputBecomesWindows1252Characters) {
  SDL_Event event = {};
  event.type = SDL_TEXTINPUT;
  std::snprintf(event.text.text, sizeof event.text.text, "%s",
                "A\xc3\xa9\xe2\x82\xac\xe2\x98\x83z");
  ASSERT_EQ(SDL_PushEvent(&event), 1);  // A, e acute, euro sign, a snowman, z
  gCharSignal.connect(logChar);
  drainUntil(4);
  gCharSignal.disconnect(logChar);
  EXPECT_EQ(gLog, "char 65;char 233;char 128;char 122;");
}

TEST_F(ShellWindow, RealDragBeyondTheLeftEdgeReportsNegativeX) {
  if (!haveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  setWindowTitle("shell-test-window");
  int height = static_cast<int>(gClientHeight);
  MouseSignals signals;
  ASSERT_EQ(std::system("xdotool search --sync --name '^shell-test-window$' windowfocus --sync "
                        "mousemove --window %1 10 20 sleep 0.1 mousedown 1 sleep 0.1 "
                        "mousemove --window %1 -- -6 30 sleep 0.1 mouseup 1"),
            0);
  drainUntil(4);
  // Only the press, the last move and the release matter; the first move may come in parts.
  char down[64], up[64];
  std::snprintf(down, sizeof down, "L+ 10 %d;", height - 20);
  std::snprintf(up, sizeof up, "M -6 %d;L- -6 %d;", height - 30, height - 30);
  EXPECT_NE(gLog.find(down), std::string::npos) << gLog;
  EXPECT_NE(gLog.find(up), std::string::npos) << gLog;
}

}  // namespace
