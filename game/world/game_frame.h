// The game's frame: play states, play-field update, stage scroll and drawing.
#pragma once

#include <cstdint>

extern float gViewLeft;  // horizontal extent of the field view
extern float gViewRight;
extern uint32_t gNextTitleSpriteMs;

// What stands closer than this to the rising flag, across and along, is hit by the stage scroll.
constexpr float FLAG_NEAR = 3.0f;

void renderFrame();
void updatePlayfield();
// The stage scroll's two steps, plain functions on the world's state: one update of the band,
// the flag and what the scroll hits (run by updatePlayfield while gScrolling is set), and the
// progress of one pass (run before the field is drawn; it clears gScrolling at the end).
void updateStageScroll();
void advanceStageScroll();
void drawGridLines();
void updateFlow();
void onGameResize(int width, int height);
// The reserve tanks' right edge: column 32 where the view reaches it (a window of 4:3 or wider),
// else the view's own right edge, so that a narrower window (1280 x 1024) shows them whole.
float reserveTanksRight();
