// The game's frame: play states, play-field update, stage scroll and drawing.
#pragma once

#include <cstdint>

extern float gViewLeft;  // horizontal extent of the field view
extern float gViewRight;
extern uint32_t gNextTitleSpriteMs;

void renderFrame();
void updatePlayfield();
void drawGridLines();
void updateFlow();
void onGameResize(int width, int height);
// The reserve tanks' right edge: column 32 where the view reaches it (a window of 4:3 or wider),
// else the view's own right edge, so that a narrower window (1280 x 1024) shows them whole.
float reserveTanksRight();
