// Raw RGBA decoder: byte 0 the side, the rest the file.
#include <cstring>

#include "gfx/texture.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  int side = fuzzSide(data[0]);
  zoPixels pixels;
  decodeRaw(data + 1, size - 1, side, pixels);
  size_t expected = side > 0 ? static_cast<size_t>(side) * side * 4 : 0;
  FUZZ_CHECK(pixels.rgba.size() == expected);
  // A short file is valid input: side 2 needs 16 bytes, and if the file has 10, just those 10 are
  // compared.
  size_t present = expected < size - 1 ? expected : size - 1;
  // An empty vector's data() may be null, so memcmp is skipped.
  FUZZ_CHECK(present == 0 || std::memcmp(pixels.rgba.data(), data + 1, present) == 0);
  return 0;
}
