// Shared by the fuzz targets: a reader's options taken from the first input bytes, and a check
// that stops the run on a broken invariant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A side in -64..64 from one byte: negative and zero sides are inputs too.
inline int fuzzSide(uint8_t byte) {
  return static_cast<int8_t>(byte) % 65;
}

#define FUZZ_CHECK(condition)                                     \
  do {                                                            \
    if (!(condition)) {                                           \
      std::fprintf(stderr, "invariant broken: %s\n", #condition); \
      std::abort();                                               \
    }                                                             \
  } while (0)
