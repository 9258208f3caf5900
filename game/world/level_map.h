// The level map: 32 x 64 cells read from a level image, the active band, strikes and drawing.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int MAP_COLUMNS = 32;
constexpr int MAP_ROWS = 64;
constexpr int MAP_CELLS = MAP_COLUMNS * MAP_ROWS;
constexpr size_t LEVEL_HEADER_BYTES = 54;
constexpr size_t LEVEL_FILE_BYTES = LEVEL_HEADER_BYTES + MAP_CELLS * 3;

constexpr uint8_t CELL_EMPTY = 0;
constexpr uint8_t CELL_SOLID = 1;
constexpr uint8_t CELL_BRICK = 2;
constexpr uint8_t CELL_CODE_MASK = 0x07;      // bits 0-2
constexpr uint8_t CELL_STRENGTH_MASK = 0x18;  // bits 3-4: 2 intact, 1 damaged
constexpr int CELL_STRENGTH_SHIFT = 3;
constexpr uint8_t CELL_INTACT_BRICK = 0x12;

// Cell (x, y) is gMap[x * MAP_ROWS + y]; x from the left, y from the bottom.
extern uint8_t gMap[MAP_CELLS];

// The rows in play.
extern float gBandBottom;
extern float gBandTop;

// What a level image decodes to, before any object is created.
struct kaLevelData {
  uint8_t cells[MAP_CELLS];
  int generatorCount;
  struct {
    int x, y;
  } generators[MAP_CELLS];
};

// Decodes a whole level file (header included). Pixels past the end of a short file read as
// open ground.
void parseLevelMap(const uint8_t* bytes, size_t size, kaLevelData& out);
// The bare map: solid border, open inside.
void resetLevelMap(kaLevelData& out);

// Loads level n's file into gMap and creates its generators; with a player's level set, that
// level instead, whatever n is.
void loadLevelMap(int n);
// A player's level (ironflag --level), played instead of the shipped levels from then on: it is
// the whole game, so clearing its last stage is the victory.
// name (the file's name, or what the player chose it by) is kept with it, for the demos that
// carry the level.
void setCustomLevel(const kaLevelData& level, const char* name = "");
bool customLevelSet();
// The player's level set last and its name; customLevelGeneration changes with every
// setCustomLevel (0 before the first).
const kaLevelData& customLevel();
const char* customLevelName();
uint32_t customLevelGeneration();
int cellCode(int x, int y);  // outside the grid: CELL_SOLID
bool strikeCell(int x, int y);
void setCell(int x, int y, uint8_t value);
void drawMap();
