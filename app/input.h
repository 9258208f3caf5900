// Input messages and the key-state table.
#pragma once

#include <cstdint>

extern unsigned char gKeys[256];  // 1 while the key is down, indexed by virtual-key code

void setKeyDown(int key);
void setKeyUp(int key);
int isKeyDown(int key);
void clearKeys();
