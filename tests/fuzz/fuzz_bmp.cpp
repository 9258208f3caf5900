// BMP decoder: byte 0 the side, byte 1 the alpha mode (every mode), the rest the file.
#include "gfx/texture.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int side = fuzzSide(data[0]);
  uint8_t mode = data[1];
  zoPixels pixels;
  decodeBmp(data + 2, size - 2, side, mode, pixels);
  // A side of zero or below must give an empty picture: -3 gives side 0 and no bytes, 5 gives 5 *
  // 5 * 4 = 100.
  int expectedSide = side > 0 ? side : 0;
  FUZZ_CHECK(pixels.side == expectedSide);
  FUZZ_CHECK(pixels.rgba.size() == static_cast<size_t>(expectedSide) * expectedSide * 4);
  for (size_t i = 0; i < pixels.rgba.size(); i += 4) {
    const uint8_t* p = &pixels.rgba[i];
    if (mode == 255) FUZZ_CHECK(p[0] == 0 && p[1] == 0 && p[2] == 0);
    // Modes 1 to 7 and 255 may give other alpha values, so they are left out.
    if (mode == 0 || (mode >= 8 && mode <= 254)) FUZZ_CHECK(p[3] == 255);
    if (mode == 3) FUZZ_CHECK(p[0] == 255);
  }
  return 0;
}
