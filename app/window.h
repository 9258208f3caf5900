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
const char* getWindowTitle();  // the title last set
void setFullscreen(int on);
void setWindowSize(int width, int height);  // outer size; only outside full screen
WindowHandle getWindow();
DeviceContext getDeviceContext();
bool chooseFile(char* buffer, int capacity);
