#include "game/world/random.h"

namespace {

// glibc's rand() is random() with its default 128-byte state: an additive feedback generator,
// r[i] = r[i - 3] + r[i - 31], whose 31 words are seeded by a Park-Miller step and run 310 times
// before the first value. Written out here rather than taken from random_r, which not every C
// library has, so that every platform draws the same sequence.
constexpr int DEGREE = 31;
constexpr int SEPARATION = 3;
constexpr int WARM_UP = 10 * DEGREE;

struct GameRandom {
  uint32_t state[DEGREE] = {};
  int front = SEPARATION;  // the index of r[i - 3]
  int rear = 0;            // the index of r[i - 31]
  uint64_t draws = 0;
  bool seeded = false;
};

GameRandom gRandom;

// One Park-Miller step (16807 * word mod 2^31 - 1) without overflow, as glibc seeds the state.
int32_t parkMillerStep(int32_t word) {
  const int32_t hi = word / 127773;
  const int32_t lo = word % 127773;
  int32_t next = 16807 * lo - 2836 * hi;
  if (next < 0) next += 2147483647;
  return next;
}

int32_t nextValue() {
  gRandom.state[gRandom.front] += gRandom.state[gRandom.rear];
  const int32_t value = static_cast<int32_t>(gRandom.state[gRandom.front] >> 1);
  if (++gRandom.front >= DEGREE) gRandom.front = 0;
  if (++gRandom.rear >= DEGREE) gRandom.rear = 0;
  return value;
}

void ensureSeeded() {
  if (!gRandom.seeded) seedGameRandom(GAME_RANDOM_SEED);
}

}  // namespace

void seedGameRandom(unsigned seed) {
  int32_t word = seed == 0 ? 1 : static_cast<int32_t>(seed);
  gRandom.state[0] = static_cast<uint32_t>(word);
  for (int i = 1; i < DEGREE; ++i) {
    word = parkMillerStep(word);
    gRandom.state[i] = static_cast<uint32_t>(word);
  }
  gRandom.front = SEPARATION;
  gRandom.rear = 0;
  for (int i = 0; i < WARM_UP; ++i) nextValue();
  gRandom.draws = 0;
  gRandom.seeded = true;
}

int gameRandom() {
  ensureSeeded();
  ++gRandom.draws;
  return nextValue();
}

uint64_t gameRandomDraws() {
  return gRandom.draws;
}
