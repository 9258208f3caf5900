// Level readers: the input is a whole level file for the shipped reader, then strikes and queries
// on the decoded grid at coordinates taken from the input, inside and outside the grid; and a
// player's BMP for the players' reader, whose picture, when it is read, goes through the checks
// and is written and read back unchanged.
#include <cstring>
#include <vector>

#include "game/world/level_checks.h"
#include "game/world/level_map.h"
#include "tests/fuzz/fuzz_input.h"

static bool validLoadedCell(uint8_t cell) {
  return cell == 0x10 || cell == 0x11 || cell == 0x12;
}

static void fuzzPlayerLevel(const uint8_t* data, size_t size) {
  static kaLevelPicture picture, again;
  static kaLevelReport report;
  static kaLevelData level;
  kaLevelError error{};
  if (!decodeLevelBmp(data, size, picture, error)) {
    FUZZ_CHECK(error.text[0] != '\0' && std::strchr(error.text, '\n') == nullptr);
    return;
  }
  for (int i = 0; i < MAP_CELLS; ++i) FUZZ_CHECK(picture.tiles[i] < TILE_KINDS);
  checkLevel(picture, report);
  FUZZ_CHECK(report.count >= 0 && report.count <= MAX_LEVEL_PROBLEMS + 1);
  for (int i = 0; i < report.count && i < MAX_LEVEL_PROBLEMS; ++i)
    FUZZ_CHECK(report.problems[i].text[0] != '\0');
  levelDataFromPicture(picture, level);
  for (int i = 0; i < MAP_CELLS; ++i) FUZZ_CHECK(validLoadedCell(level.cells[i]));
  std::vector<uint8_t> written;
  encodeLevelBmp(picture, written);
  FUZZ_CHECK(decodeLevelBmp(written.data(), written.size(), again, error));
  FUZZ_CHECK(std::memcmp(picture.tiles, again.tiles, sizeof picture.tiles) == 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzPlayerLevel(data, size);
  static kaLevelData level;
  parseLevelMap(data, size, level);
  FUZZ_CHECK(level.generatorCount >= 0 && level.generatorCount <= MAP_CELLS);
  for (int i = 0; i < MAP_CELLS; ++i) FUZZ_CHECK(validLoadedCell(level.cells[i]));
  for (int i = 0; i < level.generatorCount; ++i) {
    int x = level.generators[i].x, y = level.generators[i].y;
    FUZZ_CHECK(x >= 0 && x < MAP_COLUMNS && y >= 0 && y < MAP_ROWS);
    FUZZ_CHECK(level.cells[x * MAP_ROWS + y] == 0x10);
  }

  std::memcpy(gMap, level.cells, sizeof gMap);
  for (size_t i = 0; i + 1 < size && i < 64; i += 2) {
    int x = static_cast<int8_t>(data[i]), y = static_cast<int8_t>(data[i + 1]);
    bool inside = x >= 0 && x < MAP_COLUMNS && y >= 0 && y < MAP_ROWS;
    int before = cellCode(x, y);
    bool blocks = strikeCell(x, y);
    FUZZ_CHECK(blocks == (before != CELL_EMPTY));
    FUZZ_CHECK(inside || (before == CELL_SOLID && cellCode(x, y) == CELL_SOLID));
    FUZZ_CHECK(cellCode(x, y) >= CELL_EMPTY && cellCode(x, y) <= CELL_BRICK);
  }
  return 0;
}
