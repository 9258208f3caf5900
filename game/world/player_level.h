// Levels from players: the colour table of a level picture, the reader for the BMP files image
// editors write, and the writer of the game's own level format. The shipped media keep their own
// reader (parseLevelMap); both go through the one colour table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/world/level_map.h"

// What one pixel of a level picture stands for.
enum kaTile : uint8_t {
  TILE_OPEN = 0,
  TILE_BRICK = 1,
  TILE_SOLID = 2,
  TILE_GENERATOR = 3,
};
constexpr int TILE_KINDS = 4;

struct kaColour {
  uint8_t r, g, b;
};

// The colour table: black brick, pure red solid, pure blue generator, anything else open
// ground. levelTileOfColour reads it; LEVEL_TILE_COLOURS is what a written level holds.
kaTile levelTileOfColour(kaColour colour);
extern const kaColour LEVEL_TILE_COLOURS[TILE_KINDS];  // open ground is written white

// A level picture: one tile per cell, cell (x, y) at x * MAP_ROWS + y as in gMap.
struct kaLevelPicture {
  uint8_t tiles[MAP_CELLS];
};
inline int pictureIndex(int x, int y) {
  return x * MAP_ROWS + y;
}
// The bare picture: solid outer frame, open inside (what the game plays without a file).
void resetLevelPicture(kaLevelPicture& picture);
// The cells and generators the game plays from a picture, as the shipped reader builds them.
void levelDataFromPicture(const kaLevelPicture& picture, kaLevelData& out);
// The picture back from what levelDataFromPicture built: the same tiles.
void levelPictureFromData(const kaLevelData& level, kaLevelPicture& out);

// Why a file is refused: one line without its end, naming the reason (the caller adds the file).
struct kaLevelError {
  char text[128];
};

// Reads a player's BMP: uncompressed, headers of 12, 40, 108 or 124 bytes, rows bottom-up or
// top-down, 24 or 32 bits a pixel (32-bit also with the usual bit fields) or 1, 4 or 8-bit
// paletted, exactly MAP_COLUMNS x MAP_ROWS pixels. Anything else is refused: false, error set,
// picture left as it was.
bool decodeLevelBmp(const uint8_t* bytes, size_t size, kaLevelPicture& out, kaLevelError& error);

// A player's files are never larger than this; bigger ones are refused before they are read.
constexpr size_t LEVEL_FILE_LIMIT = 1 << 20;
// Reads and decodes a player's level file; false with the reason when it cannot be used.
bool readLevelBmpFile(const char* path, kaLevelPicture& out, kaLevelError& error);

// The game's own level format: a 32 x 64, 24-bit, bottom-up BMP with the 54-byte header, which
// image editors open as well.
void encodeLevelBmp(const kaLevelPicture& picture, std::vector<uint8_t>& bytes);
// Writes the picture to a temporary file beside path and renames it over path, so that a crash
// never leaves half a level; false with the reason when it cannot.
bool saveLevelBmpFile(const char* path, const kaLevelPicture& picture, kaLevelError& error);
