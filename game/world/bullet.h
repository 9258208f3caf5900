// Bullets, hits and explosions.
#pragma once

extern int gLives;         // reserve tanks
extern int gGenCountdown;  // generator kills still needed, minus one, before the stage advances

void updateBullets();
void spawnExplosion(float x, float y, bool big);
