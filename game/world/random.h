// The game's one random sequence. It is glibc's rand() sequence (seed 400 unless
// reseeded), drawn from a state of the game's own: libraries in the same process (the OpenGL
// driver among them) call srand() and rand() too, and must not move the game's sequence, or a
// demo would play differently on another machine.
#pragma once

#include <cstdint>

constexpr unsigned GAME_RANDOM_SEED = 400;

// Starts the sequence again from seed; the draw count goes back to 0.
void seedGameRandom(unsigned seed);
// The next value, 0 to RAND_MAX, as rand() after srand(seed) would give it.
int gameRandom();
// Values drawn since the last seeding: with the seed, the whole state of the sequence.
uint64_t gameRandomDraws();
