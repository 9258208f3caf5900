// One number for the whole state of the game, so that two runs fed the same input can be
// compared as they go: a recorded demo carries it once each second, and a replay that reaches
// another value has diverged.
#pragma once

#include <cstdint>

// FNV-1a (64 bits) over the game's clocks (gTimeMs, gFrameMs) and the volume, the play state,
// every object of the three lists (with the times their timers compare with), the map, the
// random sequence's position, the keys held and the toolkit's elements as the state dump writes
// them. Texture names, the audio device and window titles are left out: they differ between
// machines without the game being any different.
uint64_t gameStateHash();
