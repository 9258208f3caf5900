// TX2 decoder: the input is the whole file.
#include "gfx/texture.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zoPixels pixels;
  bool accepted = decodeTx2(data, size, pixels);
  FUZZ_CHECK(pixels.side >= 0 && pixels.side <= TX2_MAX_SIDE);
  FUZZ_CHECK(pixels.rgba.size() == static_cast<size_t>(pixels.side) * pixels.side * 4);
  if (size >= 4) {
    // Little-endian and unsigned, so FF FF FF FF is a huge side to refuse, not -1.
    uint32_t side = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
    // The side alone decides: a file with too few pixel bytes is still accepted, and the picture
    // keeps its full size.
    FUZZ_CHECK(accepted == (side <= static_cast<uint32_t>(TX2_MAX_SIDE)));
    if (accepted) FUZZ_CHECK(static_cast<uint32_t>(pixels.side) == side);
  } else {
    FUZZ_CHECK(accepted && pixels.side == 111);
  }
  return 0;
}
