// The level map: decoding a level image, the grid with its queries and edits, and drawing.
//
// Index
//   Grid and band
//   Decoding a level image (bytes to grid and generator positions)
//   Loading a level file
//   Queries and edits
//   Drawing
#include "game/world/level_map.h"

#include <cstdio>
#include <cstring>

#include "base/whole_file.h"
#include "game/world/assets.h"
#include "game/world/objects.h"
#include "game/world/player_level.h"

// ---------------------------------------------------------------------------------------------
// Grid and band
// ---------------------------------------------------------------------------------------------
uint8_t gMap[MAP_CELLS];
float gBandBottom = 2.0f;
float gBandTop = 26.0f;

namespace {

bool insideGrid(int x, int y) {
  return x >= 0 && x < MAP_COLUMNS && y >= 0 && y < MAP_ROWS;
}

int cellIndex(int x, int y) {
  return x * MAP_ROWS + y;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Decoding a level image (bytes to grid and generator positions)
// ---------------------------------------------------------------------------------------------
constexpr uint8_t CELL_LOADED_STRENGTH = 0x10;  // strength 2, written into every loaded cell

void resetLevelMap(kaLevelData& out) {
  for (int x = 0; x < MAP_COLUMNS; ++x) {
    for (int y = 0; y < MAP_ROWS; ++y) {
      bool border = x == 0 || x == MAP_COLUMNS - 1 || y == 0 || y == MAP_ROWS - 1;
      out.cells[cellIndex(x, y)] = border ? CELL_SOLID : CELL_EMPTY;
    }
  }
  out.generatorCount = 0;
}

namespace {

// A pixel the file does not fully hold reads as open ground.
kaTile pixelTile(const uint8_t* bytes, size_t size, size_t offset) {
  if (offset + 3 > size) return TILE_OPEN;
  // The bytes of a 24-bit pixel are blue, green, red.
  return levelTileOfColour({bytes[offset + 2], bytes[offset + 1], bytes[offset]});
}

}  // namespace

void parseLevelMap(const uint8_t* bytes, size_t size, kaLevelData& out) {
  resetLevelMap(out);
  size_t offset = LEVEL_HEADER_BYTES;
  // The first pixel row of a BMP is the bottom row of the picture, which is map row 0.
  for (int y = 0; y < MAP_ROWS; ++y) {
    for (int x = 0; x < MAP_COLUMNS; ++x, offset += 3) {
      const kaTile tile = pixelTile(bytes, size, offset);
      uint8_t code = CELL_EMPTY;
      if (tile == TILE_BRICK) {
        code = CELL_BRICK;
      } else if (tile == TILE_SOLID) {
        code = CELL_SOLID;
      } else if (tile == TILE_GENERATOR) {
        out.generators[out.generatorCount].x = x;
        out.generators[out.generatorCount].y = y;
        ++out.generatorCount;
      }
      out.cells[cellIndex(x, y)] = code | CELL_LOADED_STRENGTH;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Loading a level file
// ---------------------------------------------------------------------------------------------
constexpr int LEVEL_NUMBERS = 10;  // the file name holds one digit

namespace {

kaLevelData gLevelData;  // large: kept out of the stack
kaLevelData gCustomLevel;
bool gCustomLevelSet = false;
char gCustomLevelName[256] = "";
uint32_t gCustomLevelGeneration = 0;

uint8_t gLevelFile[LEVEL_FILE_BYTES];

void createGenerator(int x, int y) {
  kaGen* gen = new kaGen;
  gen->kind = KIND_GEN;
  gen->cell = gCellGen;
  gen->width = 2.0f;
  gen->height = 2.0f;
  gen->alpha = 1.0f;
  gen->x = static_cast<float>(x);
  gen->y = static_cast<float>(y);
  gObjects.append(gen);
}

// Reads at most one level file's worth of bytes; returns how many, or -1 without a file.
long readLevelFile(int n) {
  char path[] = "../media/level1.bmp";
  path[14] = static_cast<char>('0' + n);
  FILE* file = openRegularFile(path);
  if (!file) return -1;
  size_t size = std::fread(gLevelFile, 1, sizeof gLevelFile, file);
  std::fclose(file);
  return static_cast<long>(size);
}

}  // namespace

void setCustomLevel(const kaLevelData& level, const char* name) {
  gCustomLevel = level;
  gCustomLevelSet = true;
  std::snprintf(gCustomLevelName, sizeof gCustomLevelName, "%s", name ? name : "");
  ++gCustomLevelGeneration;
}

const kaLevelData& customLevel() {
  return gCustomLevel;
}

const char* customLevelName() {
  return gCustomLevelName;
}

uint32_t customLevelGeneration() {
  return gCustomLevelGeneration;
}

bool customLevelSet() {
  return gCustomLevelSet;
}

void loadLevelMap(int n) {
  removeKind(gObjects, KIND_GEN);
  resetLevelMap(gLevelData);
  if (gCustomLevelSet) {
    gLevelData = gCustomLevel;
  } else {
    long size = n >= 0 && n < LEVEL_NUMBERS ? readLevelFile(n) : -1;
    if (size >= 0) parseLevelMap(gLevelFile, static_cast<size_t>(size), gLevelData);
  }
  std::memcpy(gMap, gLevelData.cells, sizeof gMap);
  for (int i = 0; i < gLevelData.generatorCount; ++i) {
    createGenerator(gLevelData.generators[i].x, gLevelData.generators[i].y);
  }
}

// ---------------------------------------------------------------------------------------------
// Queries and edits
// ---------------------------------------------------------------------------------------------
int cellCode(int x, int y) {
  if (!insideGrid(x, y)) return CELL_SOLID;
  return gMap[cellIndex(x, y)] & CELL_CODE_MASK;
}

bool strikeCell(int x, int y) {
  if (!insideGrid(x, y)) return true;  // outside answers solid, and solid never changes
  uint8_t& cell = gMap[cellIndex(x, y)];
  uint8_t code = cell & CELL_CODE_MASK;
  if (code == CELL_EMPTY) return false;
  if (code == CELL_BRICK) {
    int strength = (cell & CELL_STRENGTH_MASK) >> CELL_STRENGTH_SHIFT;
    if (strength == 1) {
      cell &= static_cast<uint8_t>(~(CELL_CODE_MASK | CELL_STRENGTH_MASK));
    } else {
      int weaker = (strength - 1) & (CELL_STRENGTH_MASK >> CELL_STRENGTH_SHIFT);
      cell = static_cast<uint8_t>((cell & ~CELL_STRENGTH_MASK) | (weaker << CELL_STRENGTH_SHIFT));
    }
  }
  return true;
}

void setCell(int x, int y, uint8_t value) {
  if (insideGrid(x, y)) gMap[cellIndex(x, y)] = value;
}

// ---------------------------------------------------------------------------------------------
// Drawing: the columns and rows that the view can show
// ---------------------------------------------------------------------------------------------
constexpr int DRAWN_FIRST_COLUMN = 2, DRAWN_LAST_COLUMN = 27;
constexpr int DRAWN_FIRST_ROW = 2, DRAWN_LAST_ROW = 59;

namespace {

const zoTexCell* blockCell(uint8_t cell) {
  switch (cell & CELL_CODE_MASK) {
    case CELL_SOLID:
      return &gCellSolid;
    case CELL_BRICK:
      return ((cell & CELL_STRENGTH_MASK) >> CELL_STRENGTH_SHIFT) == 1 ? &gCellBrickDamaged
                                                                       : &gCellBrick;
    default:
      return nullptr;
  }
}

}  // namespace

void drawMap() {
  for (int x = DRAWN_FIRST_COLUMN; x <= DRAWN_LAST_COLUMN; ++x) {
    for (int y = DRAWN_FIRST_ROW; y <= DRAWN_LAST_ROW; ++y) {
      const zoTexCell* cell = blockCell(gMap[cellIndex(x, y)]);
      if (cell) drawCellQuad(x, y, x + 1, y + 1, *cell);
    }
  }
}
