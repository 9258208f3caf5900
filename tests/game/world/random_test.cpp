// The game's sequence is glibc's rand() sequence on every platform: held here against the C
// library itself, which on this system is glibc.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/world/random.h"

namespace {

TEST(GameRandom, DrawsGlibcRandSequence) {
  for (unsigned seed : {0u, 1u, 2u, 400u, 12345u, 2147483647u, 4294967295u}) {
    std::srand(seed);
    seedGameRandom(seed);
    for (int i = 0; i < 200000; ++i) {
      const int expected = std::rand();
      const int drawn = gameRandom();
      if (drawn != expected) {
        FAIL() << "seed " << seed << " draw " << i << ": " << drawn << " != " << expected;
      }
    }
    EXPECT_EQ(gameRandomDraws(), 200000u);
  }
}

TEST(GameRandom, ReseedingStartsOver) {
  seedGameRandom(400);
  const int first = gameRandom();
  gameRandom();
  seedGameRandom(400);
  EXPECT_EQ(gameRandomDraws(), 0u);
  EXPECT_EQ(gameRandom(), first);
}

}  // namespace
