// Tank movement along the grid, track marks, the respawn mark and the player's step.
#pragma once

#include "game/world/objects.h"

constexpr float PLAYER_SPEED = 0.008f;  // units per ms

// Returns true when the tank's position did not change.
bool moveTank(kaTank* tank, float step, bool left, bool right, bool up, bool down);
void spawnRespawnMark(float x, float y);

// A destroyed tank's return: its respawn mark shows RESPAWN_MARK_LEAD_MS before it, at the row it
// comes back to, counted from the current stage's bottom row.
constexpr uint32_t RESPAWN_MARK_LEAD_MS = 200;
constexpr float PLAYER_RETURN_ROW = 3.0f;
constexpr float ENEMY_RETURN_ROW = 27.0f;  // the top of the band
float returnRowY(float rowAboveStage);
void updatePlayer();
