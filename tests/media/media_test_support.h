// Shared helpers of the media tests: the generated files as the game reads them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/texture.h"

namespace media_test {

// Tests run from build/bin, so the game's ../media folder is the generated one.
inline const std::string kMediaDir = "../media/";

inline std::vector<uint8_t> readMedia(const std::string& name, const std::string& dir = kMediaDir) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen((dir + name).c_str(), "rb")) {
    uint8_t buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
      bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
  }
  return bytes;
}

inline zoPixels tx2(const std::string& name) {
  std::vector<uint8_t> bytes = readMedia(name);
  zoPixels p;
  decodeTx2(bytes.data(), bytes.size(), p);
  return p;
}

inline zoPixels bmp(const std::string& name, int side, uint8_t alphaMode) {
  std::vector<uint8_t> bytes = readMedia(name);
  zoPixels p;
  decodeBmp(bytes.data(), bytes.size(), side, alphaMode, p);
  return p;
}

struct Texel {
  int r, g, b, a;
};

// Texel at column x of texture row `row` (row 0 = the file's first row, at v = 0).
inline Texel texel(const zoPixels& p, int x, int row) {
  const uint8_t* q = &p.rgba[(static_cast<size_t>(row) * p.side + x) * 4];
  return {q[0], q[1], q[2], q[3]};
}

inline uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
inline uint16_t le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace media_test
