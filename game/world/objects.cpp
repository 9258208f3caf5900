#include "game/world/objects.h"

#include <cmath>

int roundHalfAway(float value) { return static_cast<int>(std::lround(value)); }
