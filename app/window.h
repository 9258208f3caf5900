// Window and rendering context: the window state other layers read.
#pragma once

#include <cstdint>

extern uint32_t gClientWidth;  // client size last applied by applyResize
extern uint32_t gClientHeight;
extern int gFullscreen;  // 1 while the window is in full-screen form

void openWindow();
void releaseRenderContext();
void applyResize(int width, int height);
void setWindowTitle(const char* text);
void setFullscreen(int on);
void setWindowSize(int width, int height);  // outer size; only outside full screen
bool chooseFile(char* buffer, int capacity);
