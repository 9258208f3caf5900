// Deterministic noise for procedural pictures: integer hashing with fixed seeds, value noise
// that can wrap at a period (for pictures that tile), and fractal sums of it.
#pragma once

#include <cstdint>

namespace media {

uint32_t hash32(int x, int y, uint32_t seed);
float hashUnit(int x, int y, uint32_t seed);  // [0, 1)

// Smooth value noise in [0, 1] at lattice coordinates (x, y); the lattice wraps every period
// cells in both directions (period 0: no wrap).
float valueNoise(float x, float y, int period, uint32_t seed);
// Fractal sum over octaves, each at twice the frequency and half the weight of the one before,
// normalised to [0, 1]. With period > 0 the result tiles every period base cells.
float fractalNoise(float x, float y, int period, int octaves, uint32_t seed);

}  // namespace media
