// Bullets, hits and explosions.
#pragma once

extern int gLives;         // reserve tanks
extern int gGenCountdown;  // generator kills still needed, minus one, before the stage advances

void updateBullets();
void spawnExplosion(float x, float y, bool big);

// A bullet explodes when its rounded position is left of the first of these columns or right of
// the last, and strikes the four cells round that position: no shot ever strikes a cell left of
// column FIRST_OPEN_COLUMN - 1 or right of LAST_OPEN_COLUMN.
constexpr int FIRST_OPEN_COLUMN = 2;
constexpr int LAST_OPEN_COLUMN = 28;
