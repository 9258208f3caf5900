// Texture loading: BMP, raw RGBA and TX2 readers.
//
// Decoding is kept apart from the upload: the decode functions turn bytes into an RGBA pixel
// buffer without OpenGL (tests and fuzzers call them directly); the load functions read a file,
// decode it and upload it to a new texture, which they leave bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One cell of a texture: drawing puts (u0, v0) on the quad corner (x0, y0), (u1, v1) on (x1, y1).
struct zoTexCell {
  unsigned int texture;
  float u0, v0, u1, v1;
};

constexpr int TX2_MAX_SIDE = 512;

// A decoded square image: side * side pixels of red, green, blue, alpha; row 0 first.
struct zoPixels {
  int side = 0;
  std::vector<uint8_t> rgba;
};

// Decoders: plain functions on bytes. Bytes missing from a short BMP or raw file read as 0
// (BMP: black before the alpha rule applies). A side of 0 or below gives an empty image.
// decodeTx2 rejects a side above TX2_MAX_SIDE (returns false, empty image); a file shorter than
// its side field gives side 111; pixels no run reaches stay (0, 0, 0, 0) and runs past the last
// pixel are cut off; an incomplete last run is ignored.
void decodeBmp(const uint8_t* bytes, size_t size, int side, uint8_t alphaMode, zoPixels& out);
void decodeRaw(const uint8_t* bytes, size_t size, int side, zoPixels& out);
bool decodeTx2(const uint8_t* bytes, size_t size, zoPixels& out);

unsigned int createDefaultTexture();
unsigned int loadBmpTexture(const char* path, int side, uint8_t alphaMode, uint8_t linear,
                            uint8_t clamp);
unsigned int loadRawTexture(const char* path, int side, uint8_t linear, uint8_t clamp);
unsigned int loadTx2Texture(const char* path, uint8_t linear, uint8_t clamp);
