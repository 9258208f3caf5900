// Window and rendering context: opening the window, the context and its rendering state, size
// changes, full screen, the title.
//
// Index
//   Window state
//   Start-up failures
//   openWindow and the rendering context
//   Size changes and the title
//   Full screen and window size
#include "app/window.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

#include "app/input.h"
#include "app/main_loop.h"
#include "audio/audio.h"
#include "gfx/batch.h"
#include "gfx/font.h"
#include "gfx/texture.h"
#include "signals/signals.h"

// ---------------------------------------------------------------------------------------------
// Window state
// ---------------------------------------------------------------------------------------------
namespace {
constexpr const char* WINDOW_CLASS_NAME = "zoEngine";
constexpr int CREATE_WIDTH = 400;  // outer size at creation, and the client size assumed then
constexpr int CREATE_HEIGHT = 350;
constexpr int PLACE_X = 200;  // final placement, outer size
constexpr int PLACE_Y = 100;
constexpr int PLACE_WIDTH = 640;
constexpr int PLACE_HEIGHT = 480;
constexpr double FRUSTUM_NEAR = 2.0;
constexpr double FRUSTUM_FAR = 100.0;
constexpr uint8_t FONT_ALPHA_MODE = 255;  // black glyph: alpha = 255 - red

WindowPlacement gSavedPlacement;
uint32_t gSavedClientWidth = 0;  // the client size when full screen was entered
uint32_t gSavedClientHeight = 0;
char gWindowTitle[WINDOW_TITLE_CAPACITY] = "Engine";
}  // namespace

WindowHandle gWindow = nullptr;
DeviceContext gDeviceContext = nullptr;
GlContext gRenderContext = nullptr;
uint32_t gClientWidth = CREATE_WIDTH;
uint32_t gClientHeight = CREATE_HEIGHT;
int gFullscreen = 0;
int gSwapIntervalRequest = SWAP_INTERVAL_DRIVER_DEFAULT;
void (*gFullscreenChanged)() = nullptr;

// ---------------------------------------------------------------------------------------------
// Start-up failures: without a window or an OpenGL context nothing can be shown, so the process
// names the cause on one line, closes the audio device if one is open, and ends.
// ---------------------------------------------------------------------------------------------
namespace {
[[noreturn]] void failStartup(const char* what) {
  std::fprintf(stderr, "ironflag: %s: %s\n", what, gPlatform->lastError());
  shutdownAudio();
  std::exit(1);
}

void setFrustumProjection() {
  double aspect = static_cast<float>(gClientWidth) / static_cast<float>(gClientHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-aspect, aspect, -1.0, 1.0, FRUSTUM_NEAR, FRUSTUM_FAR);
  glMatrixMode(GL_MODELVIEW);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// openWindow and the rendering context
// ---------------------------------------------------------------------------------------------
void openWindow() {
  WindowClassDesc windowClass;
  windowClass.style = CS_OWNDC;
  windowClass.procedure = windowProcedure;
  windowClass.className = WINDOW_CLASS_NAME;
  if (!gPlatform->registerWindowClass(windowClass)) gPlatform->messageBeep(MB_ALERT);

  gWindow = gPlatform->createWindow(0, WINDOW_CLASS_NAME, "Engine", WS_OVERLAPPEDWINDOW,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CREATE_WIDTH, CREATE_HEIGHT);
  if (!gWindow) failStartup("cannot open a window with OpenGL");
  gPlatform->showWindow(gWindow, SW_SHOW);
  gClientWidth = CREATE_WIDTH;
  gClientHeight = CREATE_HEIGHT;
  gDeviceContext = gPlatform->getDC(gWindow);

  gTimeMs = 0;
  gStartStampMs = gPlatform->tickCount();
  createRenderContext(gWindow, gDeviceContext, gRenderContext);

  // The first projection multiplies the identity the new context starts with.
  glMatrixMode(GL_PROJECTION);
  double aspect = static_cast<float>(gClientWidth) / static_cast<float>(gClientHeight);
  glFrustum(-aspect, aspect, -1.0, 1.0, FRUSTUM_NEAR, FRUSTUM_FAR);
  glMatrixMode(GL_MODELVIEW);

  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_ALPHA_TEST);

  createDefaultTexture();
  gFontTextures[0] = loadBmpTexture("../media/font16dejavusans.bmp", 256, FONT_ALPHA_MODE, 0, 0);
  gFontTextures[1] = loadBmpTexture("../media/font24dejavusans.bmp", 512, FONT_ALPHA_MODE, 0, 0);
  gFontTextures[2] =
      loadBmpTexture("../media/font24dejavusans_bold.bmp", 512, FONT_ALPHA_MODE, 0, 0);

  placeWindow({PLACE_X, PLACE_Y, PLACE_WIDTH, PLACE_HEIGHT});
}

void createRenderContext(WindowHandle window, DeviceContext& deviceContext,
                         GlContext& renderContext) {
  deviceContext = gPlatform->getDC(window);
  PixelFormatDesc format;
  format.flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format.pixelType = PFD_TYPE_RGBA;
  format.colorBits = 24;
  format.depthBits = 0;  // the drawing order decides what covers what
  format.layerType = PFD_MAIN_PLANE;
  int chosen = gPlatform->choosePixelFormat(deviceContext, format);
  gPlatform->setPixelFormat(deviceContext, chosen, format);
  renderContext = gPlatform->createGlContext(deviceContext);
  if (!renderContext) failStartup("cannot create an OpenGL context");
  if (!gPlatform->makeCurrent(deviceContext, renderContext)) {
    failStartup("cannot make the OpenGL context current");
  }
  // A refused interval is no reason to stop: the game runs at the driver's pace instead.
  if (gSwapIntervalRequest != SWAP_INTERVAL_DRIVER_DEFAULT &&
      !gPlatform->setSwapInterval(gSwapIntervalRequest)) {
    std::fprintf(stderr, "ironflag: cannot set the swap interval to %d: %s\n", gSwapIntervalRequest,
                 gPlatform->lastError());
  }
  glViewport(0, 0, static_cast<int>(gClientWidth), static_cast<int>(gClientHeight));
}

void releaseRenderContext() {
  gPlatform->makeCurrent(nullptr, nullptr);
  gPlatform->deleteGlContext(gRenderContext);
  gRenderContext = nullptr;
  gPlatform->releaseDC(gWindow, gDeviceContext);
  gDeviceContext = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Size changes and the title
// ---------------------------------------------------------------------------------------------
// A height of 0 (a minimised window) has no aspect ratio: the size is stored and announced, and
// the previous projection stays. A size that comes before the rendering context (showing the
// window settles its size) is only stored: nothing may touch OpenGL yet, and the main loop
// applies the size again when it starts.
void applyResize(int width, int height) {
  flushBatch();
  gClientWidth = static_cast<uint32_t>(width);
  gClientHeight = static_cast<uint32_t>(height);
  char title[WINDOW_TITLE_CAPACITY];
  std::snprintf(title, sizeof title, "%d, %d", width, height);
  setWindowTitle(title);
  if (gRenderContext == nullptr) return;
  glViewport(0, 0, width, height);
  if (gClientHeight != 0) {
    setFrustumProjection();
  } else {
    glMatrixMode(GL_MODELVIEW);
  }
  gResizeSignal.emit(width, height);
}

void setWindowTitle(const char* text) {
  std::snprintf(gWindowTitle, sizeof gWindowTitle, "%s", text);
  gPlatform->setWindowText(gWindow, text);
}

const char* getWindowTitle() {
  return gWindowTitle;
}

// ---------------------------------------------------------------------------------------------
// Full screen and window size
// ---------------------------------------------------------------------------------------------
void setFullscreen(int on) {
  int wanted = on != 0 ? 1 : 0;
  if (wanted == gFullscreen) return;
  if (wanted) {
    gPlatform->getWindowPlacement(gWindow, gSavedPlacement);
    gSavedClientWidth = gClientWidth;
    gSavedClientHeight = gClientHeight;
    gPlatform->setWindowLong(gWindow, GWL_STYLE, WS_POPUP);
    gPlatform->setWindowLong(gWindow, GWL_EXSTYLE, WS_EX_TOPMOST);
    gPlatform->showWindow(gWindow, SW_SHOWMAXIMIZED);
    gFullscreen = 1;
  } else {
    gPlatform->setWindowLong(gWindow, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    gPlatform->setWindowLong(gWindow, GWL_EXSTYLE, 0);
    gPlatform->setWindowPlacement(gWindow, gSavedPlacement);
    gPlatform->showWindow(gWindow, SW_SHOWDEFAULT);
    gFullscreen = 0;
  }
  if (gFullscreenChanged != nullptr) gFullscreenChanged();
}

void setWindowSize(int width, int height) {
  if (gFullscreen) return;
  gPlatform->setWindowPos(gWindow, HWND_NOTOPMOST, 0, 0, width, height,
                          SWP_NOMOVE | SWP_SHOWWINDOW);
}

void placeWindow(const ScreenRect& outer) {
  if (gFullscreen) return;
  gPlatform->setWindowPos(gWindow, HWND_NOTOPMOST, outer.x, outer.y, outer.width, outer.height,
                          SWP_SHOWWINDOW);
}

WindowBounds windowedBounds() {
  WindowBounds bounds;
  if (gFullscreen) {
    bounds.x = gSavedPlacement.x;
    bounds.y = gSavedPlacement.y;
    bounds.clientWidth = static_cast<int>(gSavedClientWidth);
    bounds.clientHeight = static_cast<int>(gSavedClientHeight);
    return bounds;
  }
  WindowPlacement placement;
  if (gPlatform->getWindowPlacement(gWindow, placement)) {
    bounds.x = placement.x;
    bounds.y = placement.y;
  }
  bounds.clientWidth = static_cast<int>(gClientWidth);
  bounds.clientHeight = static_cast<int>(gClientHeight);
  return bounds;
}

WindowHandle getWindow() {
  return gWindow;
}

DeviceContext getDeviceContext() {
  return gDeviceContext;
}

bool chooseFile(char* buffer, int capacity) {
  return gPlatform->getOpenFileName(buffer, capacity);
}
