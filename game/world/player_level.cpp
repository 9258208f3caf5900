// Levels from players: the colour table, the BMP reader for what image editors write, and the
// writer of the game's own format.
//
// Index
//   Colour table and pictures
//   Reading a player's BMP     headers, pixel formats, palettes, rows
//   Reading a file             bounded, so that no file can make the game read without end
//   Writing                    the game's own format, through a temporary file
#include "game/world/player_level.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/player_file.h"
#include "base/whole_file.h"

// ---------------------------------------------------------------------------------------------
// Colour table and pictures
// ---------------------------------------------------------------------------------------------
const kaColour LEVEL_TILE_COLOURS[TILE_KINDS] = {
    {255, 255, 255},  // TILE_OPEN: any colour not below reads as open ground
    {0, 0, 0},        // TILE_BRICK
    {255, 0, 0},      // TILE_SOLID
    {0, 0, 255},      // TILE_GENERATOR
};

// The match is exact on all three channels, so a near-black such as (1, 0, 0) reads as open
// ground. The constants mirror LEVEL_TILE_COLOURS: change both together, or a level written by
// encodeLevelBmp no longer reads back as the same tiles.
kaTile levelTileOfColour(kaColour c) {
  if (c.r == 0 && c.g == 0 && c.b == 0) return TILE_BRICK;
  if (c.r == 255 && c.g == 0 && c.b == 0) return TILE_SOLID;
  if (c.r == 0 && c.g == 0 && c.b == 255) return TILE_GENERATOR;
  return TILE_OPEN;
}

void resetLevelPicture(kaLevelPicture& picture) {
  for (int x = 0; x < MAP_COLUMNS; ++x) {
    for (int y = 0; y < MAP_ROWS; ++y) {
      const bool frame = x == 0 || x == MAP_COLUMNS - 1 || y == 0 || y == MAP_ROWS - 1;
      picture.tiles[pictureIndex(x, y)] = frame ? TILE_SOLID : TILE_OPEN;
    }
  }
}

// Walks row by row from map row 0, left to right, and that fixes the order of the generator list.
// A generator is kept in that list alone: its cell is stored as CELL_EMPTY, like open ground.
void levelDataFromPicture(const kaLevelPicture& picture, kaLevelData& out) {
  constexpr uint8_t LOADED_STRENGTH = 0x10;  // as the shipped reader writes every cell
  out.generatorCount = 0;
  for (int y = 0; y < MAP_ROWS; ++y) {
    for (int x = 0; x < MAP_COLUMNS; ++x) {
      uint8_t code = CELL_EMPTY;
      switch (picture.tiles[pictureIndex(x, y)]) {
        case TILE_BRICK:
          code = CELL_BRICK;
          break;
        case TILE_SOLID:
          code = CELL_SOLID;
          break;
        case TILE_GENERATOR:
          out.generators[out.generatorCount].x = x;
          out.generators[out.generatorCount].y = y;
          ++out.generatorCount;
          break;
        default:
          break;
      }
      // The strength bits are set on empty cells too, so a cell of open ground holds CELL_EMPTY |
      // 0x10 and not plain CELL_EMPTY.
      out.cells[pictureIndex(x, y)] = code | LOADED_STRENGTH;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Reading a player's BMP
// ---------------------------------------------------------------------------------------------
namespace {

constexpr size_t FILE_HEADER_BYTES = 14;
constexpr uint32_t CORE_HEADER = 12, INFO_HEADER = 40, V4_HEADER = 108, V5_HEADER = 124;
constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;
constexpr int MAX_PALETTE = 256;

// Returns false in every case, so that a reader can set the reason and give up in one statement. A
// message longer than the text field is cut short but still terminated.
bool fail(kaLevelError& error, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(error.text, sizeof error.text, format, args);
  va_end(args);
  return false;
}

uint32_t u16(const uint8_t* p) {
  return p[0] | p[1] << 8;
}
// Builds the little-endian value byte by byte, so neither the host's byte order nor the alignment
// of p matters. The top byte is widened to unsigned first, because a value of 0x80 or more shifted
// by 24 does not fit a signed int.
uint32_t u32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The channel a bit-field mask selects: 8 bits in a row, so that no scaling is needed.
struct Channel {
  int shift;
};
// Accepts 0xFF at bit 0, 8, 16 or 24: 0x00FF0000 gives shift 16, while a 5-bit mask such as 0xF800
// matches none and is refused. On failure out keeps its value.
bool channelOfMask(uint32_t mask, Channel& out) {
  for (int shift = 0; shift <= 24; shift += 8) {
    if (mask == 0xFFu << shift) {
      out.shift = shift;
      return true;
    }
  }
  return false;
}

// Starts uninitialised and is filled step by step in the order decodeLevelBmp calls the readers; a
// new step may use just the fields set before it. Palette entries from paletteCount on are never
// written.
struct BmpLayout {
  uint32_t headerSize;
  // 64 bits wide so that a height of -2147483648 can be negated for the error message without
  // overflow.
  int64_t width, height;  // height below 0: rows top-down
  uint32_t bitsPerPixel;
  uint32_t compression;
  uint32_t pixelOffset;
  Channel red, green, blue;  // 32-bit pixels
  int paletteCount;
  kaColour palette[MAX_PALETTE];
};

// Reads the header without bounds checks of its own: decodeLevelBmp has already made sure that
// headerSize bytes follow the file header.
bool readDimensions(const uint8_t* b, BmpLayout& l, kaLevelError& error) {
  const uint8_t* h = b + FILE_HEADER_BYTES;
  uint32_t planes;
  if (l.headerSize == CORE_HEADER) {
    // The 12-byte header holds unsigned 16-bit sizes, so such a file cannot be marked top-down.
    l.width = u16(h + 4);
    l.height = u16(h + 6);
    planes = u16(h + 8);
    l.bitsPerPixel = u16(h + 10);
    l.compression = BI_RGB;
  } else {
    l.width = static_cast<int32_t>(u32(h + 4));
    // The cast to signed keeps the sign that marks top-down rows: 0xFFFFFFC0 becomes -64.
    l.height = static_cast<int32_t>(u32(h + 8));
    planes = u16(h + 12);
    l.bitsPerPixel = u16(h + 14);
    l.compression = u32(h + 16);
  }
  if (planes != 1) return fail(error, "not a BMP file (%u colour planes)", planes);
  return true;
}

// The later steps rely on what passes here: a known pixel depth, bit fields with 32-bit pixels
// alone, and exactly the map's size. The order of the tests decides which reason the player reads
// when several apply.
bool checkFormat(const BmpLayout& l, kaLevelError& error) {
  if (l.compression == BI_RLE8 || l.compression == BI_RLE4)
    return fail(error, "RLE-compressed BMP; save it uncompressed");
  const uint32_t bits = l.bitsPerPixel;
  const bool depthKnown = bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
  // Bit fields are a pixel layout, not a compression: a 16-bit picture (R5G6B5, as GIMP
  // exports it) carries them, and what is wrong with it is its depth.
  if (l.compression == BI_BITFIELDS && !depthKnown)
    return fail(error, "%u bits a pixel; a level has 1, 4, 8, 24 or 32", bits);
  const bool bitFields = l.compression == BI_BITFIELDS && bits == 32;
  if (l.compression != BI_RGB && !bitFields)
    return fail(error, "compressed BMP (method %u); save it uncompressed", l.compression);
  if (!depthKnown) return fail(error, "%u bits a pixel; a level has 1, 4, 8, 24 or 32", bits);
  if (l.width != MAP_COLUMNS || (l.height != MAP_ROWS && l.height != -MAP_ROWS))
    return fail(error, "%lld x %lld pixels; a level is %d x %d", static_cast<long long>(l.width),
                static_cast<long long>(l.height < 0 ? -l.height : l.height), MAP_COLUMNS, MAP_ROWS);
  return true;
}

// Bit fields sit in the header of versions 4 and 5, and after the 40-byte header otherwise.
bool readBitFields(const uint8_t* b, size_t size, BmpLayout& l, kaLevelError& error) {
  // The layout of 32-bit pixels without masks: blue in the lowest byte, then green, then red.
  l.red = {16};
  l.green = {8};
  l.blue = {0};
  if (l.compression != BI_BITFIELDS) return true;
  // One offset serves both cases: the masks start 40 bytes into the longer headers, which is also
  // where a 40-byte header ends.
  const size_t at = FILE_HEADER_BYTES + 40;
  // With a 40-byte header the masks lie beyond the bytes decodeLevelBmp has checked, so they need
  // this test.
  if (at + 12 > size) return fail(error, "truncated: the bit fields end early");
  if (!channelOfMask(u32(b + at), l.red) || !channelOfMask(u32(b + at + 4), l.green) ||
      !channelOfMask(u32(b + at + 8), l.blue))
    return fail(error, "bit fields other than 8 bits a colour");
  return true;
}

// The palette starts right after the header; no masks can come between, since checkFormat allows
// bit fields with 32-bit pixels alone. The 12-byte header has 3-byte entries and always a full
// palette, the others 4-byte entries and a count.
bool readPalette(const uint8_t* b, size_t size, BmpLayout& l, kaLevelError& error) {
  l.paletteCount = 0;
  if (l.bitsPerPixel > 8) return true;
  const int most = 1 << l.bitsPerPixel;
  int count = most;
  size_t entry = 3;
  if (l.headerSize != CORE_HEADER) {
    entry = 4;
    const uint32_t used = u32(b + FILE_HEADER_BYTES + 32);
    if (used > static_cast<uint32_t>(most))
      return fail(error, "a palette of %u colours for %u-bit pixels", used, l.bitsPerPixel);
    // A count of 0 means the full palette: 4-bit pixels then need 16 entries, 64 bytes after the
    // header.
    if (used != 0) count = static_cast<int>(used);
  }
  const size_t at = FILE_HEADER_BYTES + l.headerSize;
  if (at + count * entry > size) return fail(error, "truncated: the palette ends early");
  for (int i = 0; i < count; ++i) {
    const uint8_t* p = b + at + i * entry;
    // Entries are stored blue, green, red; a fourth byte is ignored.
    l.palette[i] = {p[2], p[1], p[0]};
  }
  l.paletteCount = count;
  return true;
}

// Rows are padded to a multiple of 4 bytes. At 32 columns, 1-bit pixels give 4 bytes and 24-bit
// pixels 96.
size_t rowBytes(const BmpLayout& l) {
  return (static_cast<size_t>(MAP_COLUMNS) * l.bitsPerPixel + 31) / 32 * 4;
}

// One pixel's colour; false when a paletted pixel names a colour the palette does not have.
bool pixelColour(const BmpLayout& l, const uint8_t* row, int x, kaColour& out) {
  switch (l.bitsPerPixel) {
    case 24: {
      const uint8_t* p = row + x * 3;
      out = {p[2], p[1], p[0]};
      return true;
    }
    case 32: {
      const uint32_t v = u32(row + x * 4);
      out = {static_cast<uint8_t>(v >> l.red.shift), static_cast<uint8_t>(v >> l.green.shift),
             static_cast<uint8_t>(v >> l.blue.shift)};
      return true;
    }
    // Depths 1, 4 and 8 end up here, so 8 / bits divides evenly.
    default: {
      const int bits = static_cast<int>(l.bitsPerPixel);
      const int perByte = 8 / bits;
      // For 4-bit pixels and x = 5, perByte is 2 and the shift is 8 - 4 * 2 = 0: the low half of
      // byte 2.
      const int shift = 8 - bits * (x % perByte + 1);  // the leftmost pixel in the high bits
      const int index = (row[x / perByte] >> shift) & ((1 << bits) - 1);
      if (index >= l.paletteCount) return false;
      out = l.palette[index];
      return true;
    }
  }
}

bool readPixels(const uint8_t* b, size_t size, const BmpLayout& l, kaLevelPicture& out,
                kaLevelError& error) {
  const size_t stride = rowBytes(l);
  // The offset comes from the file and can be any 32-bit value. Comparing it with size first keeps
  // the subtraction from wrapping round.
  if (l.pixelOffset > size || size - l.pixelOffset < stride * MAP_ROWS)
    return fail(error, "truncated: the pixels end early");
  // Decoded into a local picture, so that a bad pixel halfway through leaves the caller's picture
  // as it was.
  kaLevelPicture picture;
  for (int fileRow = 0; fileRow < MAP_ROWS; ++fileRow) {
    const uint8_t* row = b + l.pixelOffset + fileRow * stride;
    // Bottom-up files start with the picture's bottom row, which is map row 0.
    const int y = l.height < 0 ? MAP_ROWS - 1 - fileRow : fileRow;
    for (int x = 0; x < MAP_COLUMNS; ++x) {
      kaColour colour;
      if (!pixelColour(l, row, x, colour))
        return fail(error, "pixel (%d, %d) uses a colour the palette does not have", x, y);
      picture.tiles[pictureIndex(x, y)] = levelTileOfColour(colour);
    }
  }
  out = picture;
  return true;
}

}  // namespace

bool decodeLevelBmp(const uint8_t* b, size_t size, kaLevelPicture& out, kaLevelError& error) {
  if (size < 2 || b[0] != 'B' || b[1] != 'M') return fail(error, "not a BMP file");
  if (size < FILE_HEADER_BYTES + 4) return fail(error, "truncated: the header ends early");
  BmpLayout layout;
  layout.headerSize = u32(b + FILE_HEADER_BYTES);
  const uint32_t headerSize = layout.headerSize;
  if (headerSize != CORE_HEADER && headerSize != INFO_HEADER && headerSize != V4_HEADER &&
      headerSize != V5_HEADER)
    return fail(error, "a BMP header of %u bytes; a level has one of 12, 40, 108 or 124",
                headerSize);
  // This guards the unchecked header reads in readDimensions and readPalette, so it has to come
  // before them.
  if (size < FILE_HEADER_BYTES + headerSize) return fail(error, "truncated: the header ends early");
  layout.pixelOffset = u32(b + 10);
  // The chain stops at the first step that fails, so error holds that step's reason. The order
  // matters: checkFormat needs the dimensions, and the readers after it need a depth it has
  // accepted.
  return readDimensions(b, layout, error) && checkFormat(layout, error) &&
         readBitFields(b, size, layout, error) && readPalette(b, size, layout, error) &&
         readPixels(b, size, layout, out, error);
}

// ---------------------------------------------------------------------------------------------
// Reading a file
// ---------------------------------------------------------------------------------------------
bool readLevelBmpFile(const char* path, kaLevelPicture& out, kaLevelError& error) {
  // A FIFO or a device is refused before it is read (nothing waits on it), as is a file over
  // the limit.
  FILE* file = openRegularFile(path, LEVEL_FILE_LIMIT);
  if (!file) {
    if (errno == EFBIG) return fail(error, "too large for a level (over 1 MiB)");
    return fail(error, "cannot be opened: %s", fileErrorText(errno));
  }
  // One byte more than the limit, so that a file which grew after it was opened shows up as too
  // large instead of being cut off unnoticed.
  std::vector<uint8_t> bytes(LEVEL_FILE_LIMIT + 1);
  const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
  // errno is saved before fclose, which may change it.
  const int readError = std::ferror(file) ? errno : 0;
  std::fclose(file);
  if (readError != 0) return fail(error, "cannot be read: %s", std::strerror(readError));
  if (got > LEVEL_FILE_LIMIT) return fail(error, "too large for a level (over 1 MiB)");
  return decodeLevelBmp(bytes.data(), got, out, error);
}

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------
namespace {

// Writes in place, low byte first, and drops bits above the sixteenth. The vector must already
// reach at + 1, since indexing does not grow it.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

}  // namespace

void encodeLevelBmp(const kaLevelPicture& picture, std::vector<uint8_t>& b) {
  // Discards what b held and zeroes the whole file, so the header fields not set below stay 0.
  // Among them is the compression field, where 0 is BI_RGB.
  b.assign(LEVEL_FILE_BYTES, 0);
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 2, LEVEL_FILE_BYTES);
  put32(b, 10, LEVEL_HEADER_BYTES);
  put32(b, 14, INFO_HEADER);
  put32(b, 18, MAP_COLUMNS);
  put32(b, 22, MAP_ROWS);  // bottom-up, as the shipped reader expects
  put16(b, 26, 1);
  put16(b, 28, 24);
  put32(b, 34, MAP_CELLS * 3);
  size_t at = LEVEL_HEADER_BYTES;
  for (int y = 0; y < MAP_ROWS; ++y) {
    // The write position runs on from row to row without padding, which holds because 32 pixels of
    // 3 bytes make 96, a multiple of 4.
    for (int x = 0; x < MAP_COLUMNS; ++x, at += 3) {
      const uint8_t tile = picture.tiles[pictureIndex(x, y)];
      // A tile value outside the table is written as open ground instead of indexing past its end.
      const kaColour c = LEVEL_TILE_COLOURS[tile < TILE_KINDS ? tile : uint8_t{TILE_OPEN}];
      b[at] = c.b;
      b[at + 1] = c.g;
      b[at + 2] = c.r;
    }
  }
}

bool saveLevelBmpFile(const char* path, const kaLevelPicture& picture, kaLevelError& error) {
  std::vector<uint8_t> bytes;
  encodeLevelBmp(picture, bytes);
  std::string why;
  // A view of bytes, not a copy, so bytes must live until the write is done. The explicit length
  // carries the zero bytes of the picture through.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!replacePlayerFile(path, text, why)) return fail(error, "cannot be written: %s", why.c_str());
  return true;
}
