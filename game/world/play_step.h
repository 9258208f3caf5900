// How far in time one pass carries the play field: tanks, enemies, bullets and the stage scroll.
#pragma once

#include <cstdint>

#include "app/main_loop.h"

// The longest step one pass plays, in ms. A tank tests only the cells next to it before it moves
// and a bullet strikes only where it lands, so a pass of a second or more (the process was
// stopped, the machine slept) would carry them through walls and off the map. Such a pass is
// played as one step of this length and the rest of the gap stands still, as if the game had
// paused itself. At 100 ms the fastest tank (0.01 units per ms) moves one unit and a bullet
// (0.02) two, whose strike covers both cells it crosses; passes of up to 100 ms, 10 passes a
// second, play as they always did. Timers on gTimeMs (returns, firing) still see the whole gap.
constexpr uint32_t MAX_PLAY_STEP_MS = 100;

inline uint32_t playStepMs() {
  return gFrameMs < MAX_PLAY_STEP_MS ? gFrameMs : MAX_PLAY_STEP_MS;
}
