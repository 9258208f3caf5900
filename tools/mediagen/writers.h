// File encoders: 24-bit BMP, TX2 (run-length RGBA), PNG for previews, and file output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mediagen/image.h"

namespace media {

using Bytes = std::vector<uint8_t>;

// 24-bit uncompressed BMP with the common 54-byte header. img row 0 is the TOP of the picture;
// the file stores the bottom row first, as BMP does. Alpha is dropped. Rows are padded to
// four bytes, although every picture of the game has a width that needs no padding.
Bytes encodeBmp24(const Image& img);

// TX2: 4-byte little-endian side, then runs of (count 1..255, r, g, b, a). img row 0 is the
// first row of the file (texture row 0, at v = 0). The picture must be square, side <= 512.
Bytes encodeTx2(const Image& img);

// PNG (8-bit RGB or RGBA) with stored deflate blocks: no compression, tiny encoder, exact bytes.
Bytes encodePng(const Image& img, bool withAlpha);

void appendLe32(Bytes& out, uint32_t v);
void appendLe16(Bytes& out, uint16_t v);

// Writes bytes to path; returns false (with a message on stderr) when the file cannot be written.
bool writeFile(const std::string& path, const Bytes& bytes);
bool readFile(const std::string& path, Bytes& out);

}  // namespace media
