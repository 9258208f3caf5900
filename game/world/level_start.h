// Starting (or restarting) a level.
#pragma once

#include "game/world/objects.h"

// Where level start puts the tanks and the flag (centres; every one takes 2 x 2 cells). The
// enemies start at the row they return to (ENEMY_RETURN_ROW), the player at PLAYER_RETURN_ROW.
constexpr float PLAYER_START_X = 12.0f;
constexpr float FLAG_START_X = 15.0f;
constexpr float FLAG_START_ROW = 3.0f;  // counted from the stage's bottom, as the scroll moves it
constexpr float ENEMY_START_COLUMNS[ENEMY_COUNT] = {15.0f, 3.0f, 27.0f};

void startLevel(int n);
