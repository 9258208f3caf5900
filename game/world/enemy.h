// Enemy tanks: drive ahead, turn at random when blocked, fire on a timer, come back.
#pragma once

#include "game/world/objects.h"

constexpr int ENEMY_FAST = 0;
constexpr int ENEMY_SLOW = 1;

void updateEnemy(kaTank* tank);
