// Deterministic noise for procedural pictures.
#include "tools/mediagen/noise.h"

#include <cmath>

namespace media {

// Turns lattice coordinates and a seed into repeatable pseudo-random numbers and builds smooth
// noise from them. An integer hash is scaled to a unit float, blended between four lattice
// corners, then summed over octaves. No state is kept, so equal arguments give equal results.
uint32_t hash32(int x, int y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B9u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^
               static_cast<uint32_t>(y) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

float hashUnit(int x, int y, uint32_t seed) {
  // Only 24 bits are kept because a float holds them exactly; the largest result is 16777215 /
  // 16777216, below 1.
  return static_cast<float>(hash32(x, y, seed) >> 8) / 16777216.0f;
}

namespace {

int wrapped(int v, int period) {
  if (period <= 0) return v;
  // The remainder takes the sign of v: -1 with period 4 gives -1, lifted to 3 below.
  int m = v % period;
  return m < 0 ? m + period : m;
}

}  // namespace

float valueNoise(float x, float y, int period, uint32_t seed) {
  float fx = std::floor(x), fy = std::floor(y);
  int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  tx = tx * tx * (3.0f - 2.0f * tx);
  ty = ty * ty * (3.0f - 2.0f * ty);
  auto at = [&](int dx, int dy) {
    return hashUnit(wrapped(ix + dx, period), wrapped(iy + dy, period), seed);
  };
  float top = at(0, 0) + (at(1, 0) - at(0, 0)) * tx;
  float bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * tx;
  return top + (bottom - top) * ty;
}

float fractalNoise(float x, float y, int period, int octaves, uint32_t seed) {
  float sum = 0.0f, weight = 1.0f, total = 0.0f;
  for (int o = 0; o < octaves; ++o) {
    sum += valueNoise(x, y, period, seed + 101u * o) * weight;
    total += weight;
    weight *= 0.5f;
    x *= 2.0f;
    y *= 2.0f;
    // The coordinates doubled too, so every octave still repeats after the same base width.
    period *= 2;
  }
  return sum / total;
}

}  // namespace media
