// Window and rendering context: the window state other layers read.
#pragma once

#include <cstdint>

#include "app/platform/platform.h"

extern WindowHandle gWindow;          // the main window; null before creation, after destruction
extern DeviceContext gDeviceContext;  // the window's own device context
extern GlContext gRenderContext;      // current on the main thread from creation to release
extern uint32_t gClientWidth;         // client size last applied by applyResize
extern uint32_t gClientHeight;
extern int gFullscreen;  // 1 while the window is in full-screen form
// The swap interval asked for when the rendering context is made (0 or 1), or
// SWAP_INTERVAL_DRIVER_DEFAULT to ask for none; set from the command line before start-up.
constexpr int SWAP_INTERVAL_DRIVER_DEFAULT = -1;
extern int gSwapIntervalRequest;

void openWindow();
void createRenderContext(WindowHandle window, DeviceContext& deviceContext,
                         GlContext& renderContext);
void releaseRenderContext();
void applyResize(int width, int height);
void setWindowTitle(const char* text);
// Set by an application that names its window itself: the frame rate and the client size then
// no longer replace the title.
extern bool gTitleFromApplication;
const char* getWindowTitle();  // the title last set
void setFullscreen(int on);
void setWindowSize(int width, int height);  // outer size; only outside full screen
// Places the window out of full screen: outer rectangle on the desktop, shown, not topmost
// (the placement the start-up gives it). In full screen it does nothing.
void placeWindow(const ScreenRect& outer);

// The window out of full screen: its frame's top-left corner on the desktop and its client
// size; in full screen, the ones leaving full screen goes back to.
struct WindowBounds {
  int x = 0, y = 0, clientWidth = 0, clientHeight = 0;
};
WindowBounds windowedBounds();
// Called after every switch of setFullscreen; null for none.
extern void (*gFullscreenChanged)();
WindowHandle getWindow();
DeviceContext getDeviceContext();
bool chooseFile(char* buffer, int capacity);
