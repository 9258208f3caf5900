// Tank movement along the grid, track marks, the respawn mark and the player's step.
#pragma once

#include "game/world/objects.h"

constexpr float PLAYER_SPEED = 0.008f;  // units per ms

// Returns true when the tank's position did not change.
bool moveTank(kaTank* tank, float step, bool left, bool right, bool up, bool down);
void spawnRespawnMark(float x, float y);
void updatePlayer();
