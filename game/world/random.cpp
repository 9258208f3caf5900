#include "game/world/random.h"

#include <cstdlib>

namespace {

// glibc's rand() is random() on a 128-byte state; random_r on a state of the same size gives
// the same sequence.
struct GameRandom {
  char state[128] = {};
  random_data data = {};
  uint64_t draws = 0;
  bool seeded = false;
};

GameRandom gRandom;

void ensureSeeded() {
  if (!gRandom.seeded) seedGameRandom(GAME_RANDOM_SEED);
}

}  // namespace

void seedGameRandom(unsigned seed) {
  gRandom.data = random_data{};
  initstate_r(seed, gRandom.state, sizeof gRandom.state, &gRandom.data);
  gRandom.draws = 0;
  gRandom.seeded = true;
}

int gameRandom() {
  ensureSeeded();
  int32_t value = 0;
  random_r(&gRandom.data, &value);
  ++gRandom.draws;
  return value;
}

uint64_t gameRandomDraws() {
  return gRandom.draws;
}
