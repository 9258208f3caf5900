// Level maps: the text form under assets/levels, the game's 32 x 64 BMP colour code, and the
// rules that make a level playable through its three stages.
//
// Text form: free header lines, then a line "map", then 64 rows of 32 characters, the top row
// first (row 63). '.' open ground, '#' brick, '@' steel, 'G' a generator (a 2 x 2 block of G).
#pragma once

#include <string>
#include <vector>

#include "tools/mediagen/writers.h"

namespace media {

constexpr int LEVEL_COLUMNS = 32;
constexpr int LEVEL_ROWS = 64;
constexpr int LEVEL_STAGES = 3;
constexpr int STAGE_ROWS = 12;
constexpr int MAX_GENERATORS = 64;

enum class Cell : unsigned char { Open, Brick, Steel };

struct GridPoint {
  int x, y;
};

// Cells addressed (x, y), x from the left, y from the bottom. A generator is given by the
// corner it is centred on: it covers cells x - 1 .. x, y - 1 .. y.
struct LevelMap {
  Cell cells[LEVEL_COLUMNS][LEVEL_ROWS] = {};
  std::vector<GridPoint> generators;
  Cell at(int x, int y) const { return cells[x][y]; }
};

bool parseLevelText(const std::string& text, LevelMap& out, std::string& error);
// 24-bit BMP, 32 x 64, bottom row first: black brick, pure red steel, pure blue a generator's
// corner cell, white open ground.
Bytes encodeLevelBmp(const LevelMap& map);
// Reads the colour code back the way the game does (header skipped, anything else open).
bool decodeLevelBmp(const Bytes& bmp, LevelMap& out);
// Every broken rule, as a sentence; empty when the level is playable.
std::vector<std::string> levelProblems(const LevelMap& map);

}  // namespace media
