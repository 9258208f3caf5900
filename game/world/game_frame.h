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
