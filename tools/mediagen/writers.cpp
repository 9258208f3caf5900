// File encoders: 24-bit BMP, TX2, PNG, and file output.
//
// Index
//   Little-endian helpers
//   BMP
//   TX2
//   PNG           CRC-32, Adler-32, stored deflate, chunks
//   Files
#include "tools/mediagen/writers.h"

#include <cassert>
#include <cstdio>

namespace media {

// ---------------------------------------------------------------------------------------------
// Little-endian helpers
// ---------------------------------------------------------------------------------------------

void appendLe32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void appendLe16(Bytes& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

namespace {

// PNG lengths, sizes and checksums, and the zlib checksum, are stored most significant byte first,
// unlike the BMP and TX2 fields.
void appendBe32(Bytes& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// BMP
// ---------------------------------------------------------------------------------------------

Bytes encodeBmp24(const Image& img) {
  // Rounds the row up to a multiple of four: a width of 5 needs 15 bytes and takes 16, and the
  // loop after each row writes the missing byte.
  const uint32_t rowBytes = (static_cast<uint32_t>(img.width()) * 3 + 3) & ~3u;
  const uint32_t dataBytes = rowBytes * img.height();
  Bytes out;
  out.reserve(54 + dataBytes);
  out.push_back('B');
  out.push_back('M');
  appendLe32(out, 54 + dataBytes);  // file size
  appendLe32(out, 0);               // reserved
  appendLe32(out, 54);              // pixel data offset
  appendLe32(out, 40);              // information header size
  appendLe32(out, img.width());
  appendLe32(out, img.height());  // positive: bottom row first
  appendLe16(out, 1);             // planes
  appendLe16(out, 24);            // bits per pixel
  appendLe32(out, 0);             // no compression
  appendLe32(out, dataBytes);
  appendLe32(out, 2835);  // 72 dpi, both axes
  appendLe32(out, 2835);
  appendLe32(out, 0);  // palette colours
  appendLe32(out, 0);  // important colours
  for (int y = img.height() - 1; y >= 0; --y) {
    for (int x = 0; x < img.width(); ++x) {
      const Rgba& c = img.at(x, y);
      out.push_back(c.b);
      out.push_back(c.g);
      out.push_back(c.r);
    }
    for (uint32_t pad = img.width() * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// TX2
// ---------------------------------------------------------------------------------------------

Bytes encodeTx2(const Image& img) {
  assert(img.width() == img.height() && img.width() <= 512 && "TX2 pictures are square, <= 512");
  Bytes out;
  appendLe32(out, static_cast<uint32_t>(img.width()));
  const auto& px = img.pixels();
  auto same = [](const Rgba& a, const Rgba& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  };
  // Runs follow the flat pixel array and may cross row ends. The count must fit one byte, so 300
  // equal pixels become runs of 255 and 45. Alpha is compared too, so fully transparent pixels
  // with different colours stay in separate runs.
  for (size_t i = 0; i < px.size();) {
    size_t run = 1;
    while (run < 255 && i + run < px.size() && same(px[i + run], px[i])) ++run;
    out.push_back(static_cast<uint8_t>(run));
    out.push_back(px[i].r);
    out.push_back(px[i].g);
    out.push_back(px[i].b);
    out.push_back(px[i].a);
    i += run;
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// PNG
// ---------------------------------------------------------------------------------------------

namespace {

// Bitwise CRC-32, low bit first. The inversions on entry and exit cancel between calls, so passing
// an earlier result as crc continues it over more data.
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // The subtraction turns the low bit into a mask of all ones or all zeros, applying the
    // polynomial only when a one is shifted out.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Writes length, type, data and CRC. The length counts the data alone, while the CRC covers type
// and data, hence start is taken after the length.
void appendChunk(Bytes& out, const char type[4], const Bytes& data) {
  appendBe32(out, static_cast<uint32_t>(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  appendBe32(out, crc32(out.data() + start, out.size() - start));
}

// Wraps raw in a zlib stream of uncompressed blocks, ending with the Adler-32 of the raw bytes.
Bytes zlibStored(const Bytes& raw) {
  Bytes z{0x78, 0x01};
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    // Reducing both sums at every byte keeps them below 65536, so they pack into one 32-bit value
    // without overlapping.
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  size_t pos = 0;
  // A stored block's length has 16 bits, so 70000 bytes split into 65535 and 4465, and only the
  // last block carries the final flag. Testing at the end gives empty input its one required final
  // block.
  do {
    size_t len = std::min<size_t>(65535, raw.size() - pos);
    z.push_back(pos + len == raw.size() ? 1 : 0);
    appendLe16(z, static_cast<uint16_t>(len));
    // The format repeats the length as its complement so that a decoder can check it.
    appendLe16(z, static_cast<uint16_t>(~len));
    z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + len);
    pos += len;
  } while (pos < raw.size());
  appendBe32(z, (b << 16) | a);
  return z;
}

}  // namespace

Bytes encodePng(const Image& img, bool withAlpha) {
  Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  appendBe32(header, img.width());
  appendBe32(header, img.height());
  // Bit depth 8, then colour type 6 (RGBA) or 2 (RGB); the zeros select the standard compression
  // and filter methods and no interlacing.
  header.insert(header.end(), {8, static_cast<uint8_t>(withAlpha ? 6 : 2), 0, 0, 0});
  appendChunk(out, "IHDR", header);
  Bytes raw;
  for (int y = 0; y < img.height(); ++y) {
    // Every row starts with its filter byte, so a 2 by 2 picture with alpha gives 2 * (1 + 8) = 18
    // raw bytes.
    raw.push_back(0);  // filter: none
    for (int x = 0; x < img.width(); ++x) {
      const Rgba& c = img.at(x, y);
      raw.insert(raw.end(), {c.r, c.g, c.b});
      if (withAlpha) raw.push_back(c.a);
    }
  }
  appendChunk(out, "IDAT", zlibStored(raw));
  appendChunk(out, "IEND", {});
  return out;
}

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------

bool writeFile(const std::string& path, const Bytes& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "mediagen: cannot write %s\n", path.c_str());
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may reach the disk only at the close, so its result counts too. The close
  // stands first in the condition so that it runs even after a short write.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::fprintf(stderr, "mediagen: short write to %s\n", path.c_str());
  return ok;
}

bool readFile(const std::string& path, Bytes& out) {
  // Cleared before opening, so a file that cannot be opened leaves out empty rather than holding
  // old contents.
  out.clear();
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    out.insert(out.end(), buffer, buffer + n);
  std::fclose(f);
  return true;
}

}  // namespace media
