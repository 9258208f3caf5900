// Texture loading.
//
// Index
//   Pixel helpers     zero-padded byte access, pixel stores
//   Alpha rules       the BMP reader's alpha modes
//   Decoders          BMP, raw, TX2: bytes to zoPixels, no OpenGL
//   Upload            one level, filtering and wrapping
//   Loaders           read a file whole, decode, upload
#include "gfx/texture.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>

#include "base/whole_file.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Pixel helpers
// ---------------------------------------------------------------------------------------------

// Bytes past the end of a short file read as 0, so missing pixels come out black.
uint8_t byteAt(const uint8_t* bytes, size_t size, size_t index) {
  return index < size ? bytes[index] : 0;
}

// A side of 0 or below gives an empty image: the texture is created and nothing is uploaded.
size_t allocate(zoPixels& out, int side) {
  out.side = side > 0 ? side : 0;
  size_t count = static_cast<size_t>(out.side) * static_cast<size_t>(out.side);
  out.rgba.assign(count * 4, 0);
  return count;
}

void storePixel(uint8_t* pixel, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  pixel[0] = r;
  pixel[1] = g;
  pixel[2] = b;
  pixel[3] = a;
}

// ---------------------------------------------------------------------------------------------
// Alpha rules
// ---------------------------------------------------------------------------------------------

// Colour-key modes compare sums and single channels, never whole triples.
uint8_t keyedAlpha(bool isKey) {
  return isKey ? 0 : 255;
}

void applyAlphaMode(uint8_t* pixel, uint8_t alphaMode) {
  int r = pixel[0], g = pixel[1], b = pixel[2];
  switch (alphaMode) {
    case 1:
      pixel[3] = keyedAlpha(r + b == 510 && g == 0);
      break;
    case 2:
      pixel[3] = keyedAlpha(r + g == 0 && b == 255);
      break;
    case 3:
      pixel[3] = static_cast<uint8_t>(r);
      pixel[0] = 255;
      break;
    case 4:
      pixel[3] = static_cast<uint8_t>(255 - b);
      break;
    case 5:
      pixel[3] = keyedAlpha(r + g + b == 765);
      break;
    case 6:
      pixel[3] = keyedAlpha(g + b == 510 && r == 0);
      break;
    case 7:
      pixel[3] = static_cast<uint8_t>(255 - g);
      break;
    case 255:  // fonts: black glyphs on a transparent ground
      storePixel(pixel, 0, 0, 0, static_cast<uint8_t>(255 - r));
      break;
    default:  // 0 and the unused modes 8..254
      pixel[3] = 255;
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Upload
// ---------------------------------------------------------------------------------------------

unsigned int createBoundTexture() {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  return texture;
}

void upload(const zoPixels& pixels, GLint internalFormat, uint8_t linear, uint8_t clamp) {
  if (pixels.side > 0) {
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, pixels.side, pixels.side, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.rgba.data());
  }
  GLint filter = linear != 0 ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  if (clamp != 0) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Decoders
// ---------------------------------------------------------------------------------------------

void decodeBmp(const uint8_t* bytes, size_t size, int side, uint8_t alphaMode, zoPixels& out) {
  constexpr size_t HEADER_SIZE = 54;
  size_t count = allocate(out, side);
  for (size_t i = 0; i < count; ++i) {
    size_t at = HEADER_SIZE + i * 3;  // stored blue, green, red
    uint8_t* pixel = &out.rgba[i * 4];
    storePixel(pixel, byteAt(bytes, size, at + 2), byteAt(bytes, size, at + 1),
               byteAt(bytes, size, at), 255);
    applyAlphaMode(pixel, alphaMode);
  }
}

void decodeRaw(const uint8_t* bytes, size_t size, int side, zoPixels& out) {
  size_t count = allocate(out, side);
  size_t present = count * 4 < size ? count * 4 : size;
  if (present > 0) std::memcpy(out.rgba.data(), bytes, present);
}

bool decodeTx2(const uint8_t* bytes, size_t size, zoPixels& out) {
  constexpr size_t SIDE_FIELD = 4;
  constexpr size_t RUN_SIZE = 5;
  constexpr uint32_t UNREADABLE_SIDE = 111;  // what a file too short for its side gives
  uint32_t side = UNREADABLE_SIDE;
  if (size >= SIDE_FIELD) {
    side = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  }
  if (side > static_cast<uint32_t>(TX2_MAX_SIDE)) {
    out.side = 0;
    out.rgba.clear();
    return false;
  }
  // Pixels no run reaches stay transparent black; runs past the last pixel are cut off there.
  size_t total = allocate(out, static_cast<int>(side));
  size_t filled = 0;
  for (size_t at = SIDE_FIELD; filled < total && at + RUN_SIZE <= size; at += RUN_SIZE) {
    size_t count = bytes[at];
    if (count > total - filled) count = total - filled;
    for (size_t i = 0; i < count; ++i, ++filled) {
      std::memcpy(&out.rgba[filled * 4], &bytes[at + 1], 4);
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Loaders
// ---------------------------------------------------------------------------------------------

unsigned int createDefaultTexture() {
  constexpr int SIDE = 16;
  unsigned int texture = createBoundTexture();
  zoPixels pixels;
  allocate(pixels, SIDE);
  for (int r = 0; r < SIDE; ++r) {
    for (int c = 0; c < SIDE; ++c) {
      // Only the low byte of 400 survives, so the upper-right quarter is 144, not 0.
      auto v = static_cast<uint8_t>(((r / 8) + ((c / 8) % 2)) * 200);
      storePixel(&pixels.rgba[(r * SIDE + c) * 4], 0, v, 0, v);
    }
  }
  upload(pixels, GL_RGBA, 1, 0);
  return texture;
}

unsigned int loadBmpTexture(const char* path, int side, uint8_t alphaMode, uint8_t linear,
                            uint8_t clamp) {
  unsigned int texture = createBoundTexture();
  std::vector<uint8_t> bytes;
  if (!readWholeFile(path, bytes)) return texture;
  zoPixels pixels;
  decodeBmp(bytes.data(), bytes.size(), side, alphaMode, pixels);
  upload(pixels, GL_RGBA8, linear, clamp);
  return texture;
}

unsigned int loadRawTexture(const char* path, int side, uint8_t linear, uint8_t clamp) {
  unsigned int texture = createBoundTexture();
  std::vector<uint8_t> bytes;
  if (!readWholeFile(path, bytes)) return texture;
  zoPixels pixels;
  decodeRaw(bytes.data(), bytes.size(), side, pixels);
  upload(pixels, GL_RGBA8, linear, clamp);
  return texture;
}

unsigned int loadTx2Texture(const char* path, uint8_t linear, uint8_t clamp) {
  unsigned int texture = createBoundTexture();
  std::vector<uint8_t> bytes;
  if (!readWholeFile(path, bytes)) return texture;
  zoPixels pixels;
  if (!decodeTx2(bytes.data(), bytes.size(), pixels)) return texture;
  upload(pixels, GL_RGBA, linear, clamp);
  return texture;
}
