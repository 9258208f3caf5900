// Input messages and the key-state table.
#pragma once

#include <cstdint>

#include "app/platform/platform.h"

constexpr int KEY_TABLE_SIZE = 256;

extern unsigned char gKeys[KEY_TABLE_SIZE];  // 1 while the key is down, by virtual-key code

// Key codes address the entry of their value modulo 256; negative codes are ignored (isKeyDown
// answers 0 for them).
void setKeyDown(int key);
void setKeyUp(int key);
int isKeyDown(int key);
void clearKeys();

// Asked when something asks the window to close (its close box, the desktop, a scripted close):
// false keeps the window open, as an application does that first asks the player about unsaved
// work. Null (the default): the window closes.
extern bool (*gCloseRequested)();

// The window procedure of the main window's class: messages become the key table and signals.
intptr_t windowProcedure(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
