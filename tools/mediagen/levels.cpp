// Level maps: parsing, the BMP colour code, playability rules and the level files.
//
// Index
//   Text form
//   BMP colour code
//   Playability     border, spawns, flag wall, generators reachable in every stage
//   Output
#include "tools/mediagen/levels.h"

#include <cstdio>
#include <sstream>

#include "tools/mediagen/generators.h"
#include "tools/mediagen/image.h"

namespace media {

namespace {

// Byte offset at which decodeLevelBmp starts reading pixels.
constexpr int BMP_HEADER = 54;
// Spawn and flag positions are centre corners like a generator's: x = 12 covers columns 11 and 12.
constexpr int PLAYER_SPAWN_X = 12;
constexpr int FLAG_X = 15;
// These cover columns 2-3, 14-15 and 26-27, so the outer two stand right against the steel border.
constexpr int ENEMY_SPAWN_X[3] = {3, 15, 27};
constexpr int FIRST_ROW_OF_STAGE = 2;  // the band of stage s is rows 2 + 12s .. 26 + 12s
// Bands are taller than the 12-row step between stages, so neighbours share 13 rows: stage 0 is
// rows 2 to 26, stage 1 rows 14 to 38.
constexpr int BAND_ROWS = 25;

int bandBottom(int stage) {
  return FIRST_ROW_OF_STAGE + STAGE_ROWS * stage;
}
int bandTop(int stage) {
  return bandBottom(stage) + BAND_ROWS - 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Text form
// ---------------------------------------------------------------------------------------------

namespace {

// Turns the marked cells into generator entries, clearing isG as it goes. The scan runs from the
// bottom left, so the first marked cell met must be the lower left one of its block.
bool claimGenerators(LevelMap& out, bool isG[LEVEL_COLUMNS][LEVEL_ROWS], std::string& error) {
  for (int y = 0; y < LEVEL_ROWS; ++y)
    for (int x = 0; x < LEVEL_COLUMNS; ++x) {
      if (!isG[x][y]) continue;
      // The bounds are tested first, so the short circuit keeps the neighbour reads inside the
      // array.
      bool whole = x + 1 < LEVEL_COLUMNS && y + 1 < LEVEL_ROWS && isG[x + 1][y] && isG[x][y + 1] &&
                   isG[x + 1][y + 1];
      if (!whole) {
        error = "generator at column " + std::to_string(x) + ", row " + std::to_string(y) +
                " is not a whole 2 x 2 block";
        return false;
      }
      // Clearing the block stops its other cells from being claimed again and lets touching blocks
      // split cleanly: a strip 4 wide and 2 high gives two generators, while one 3 wide fails on
      // its last column.
      isG[x][y] = isG[x + 1][y] = isG[x][y + 1] = isG[x + 1][y + 1] = false;
      // The entry is the shared corner: a block on columns 4-5, rows 10-11 becomes (5, 11).
      out.generators.push_back({x + 1, y + 1});
    }
  return true;
}

}  // namespace

bool parseLevelText(const std::string& text, LevelMap& out, std::string& error) {
  // Starts from an empty map, so nothing from an earlier level survives. After a failure out may
  // be partly filled and must not be used.
  out = LevelMap{};
  std::istringstream in(text);
  std::string line;
  bool inMap = false;
  std::vector<std::string> rows;
  while (std::getline(in, line)) {
    // Files with Windows line ends leave a carriage return that would break both the "map" test
    // and the row length.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!inMap) {
      inMap = line == "map";
      continue;
    }
    // Blank lines are not counted as rows. Without a "map" line nothing is collected, and the
    // error below reports 0 rows.
    if (!line.empty()) rows.push_back(line);
  }
  if (rows.size() != LEVEL_ROWS) {
    error = "expected a 'map' line and " + std::to_string(LEVEL_ROWS) + " rows, found " +
            std::to_string(rows.size());
    return false;
  }
  // Static storage keeps its values between calls, which does no harm because each cell is
  // assigned again before claimGenerators reads it.
  static bool isG[LEVEL_COLUMNS][LEVEL_ROWS];
  for (int i = 0; i < LEVEL_ROWS; ++i) {
    const std::string& row = rows[i];
    int y = LEVEL_ROWS - 1 - i;
    if (row.size() != LEVEL_COLUMNS) {
      error = "row " + std::to_string(y) + " has " + std::to_string(row.size()) + " characters";
      return false;
    }
    for (int x = 0; x < LEVEL_COLUMNS; ++x) {
      char c = row[x];
      // A generator cell is stored as open ground; the block itself is kept only in
      // out.generators.
      isG[x][y] = c == 'G';
      if (c == '#')
        out.cells[x][y] = Cell::Brick;
      else if (c == '@')
        out.cells[x][y] = Cell::Steel;
      else if (c == '.' || c == 'G')
        out.cells[x][y] = Cell::Open;
      else {
        error = "row " + std::to_string(y) + ", column " + std::to_string(x) + ": unknown '" +
                std::string(1, c) + "'";
        return false;
      }
    }
  }
  return claimGenerators(out, isG, error);
}

// ---------------------------------------------------------------------------------------------
// BMP colour code
// ---------------------------------------------------------------------------------------------

Bytes encodeLevelBmp(const LevelMap& map) {
  Image img(LEVEL_COLUMNS, LEVEL_ROWS, rgb(255, 255, 255));
  auto rowOf = [](int y) { return LEVEL_ROWS - 1 - y; };  // image row 0 is the top
  for (int x = 0; x < LEVEL_COLUMNS; ++x)
    for (int y = 0; y < LEVEL_ROWS; ++y) {
      if (map.at(x, y) == Cell::Brick) img.at(x, rowOf(y)) = rgb(0, 0, 0);
      if (map.at(x, y) == Cell::Steel) img.at(x, rowOf(y)) = rgb(255, 0, 0);
    }
  // Only the centre corner's cell turns blue, the other three stay white. For generator (5, 11)
  // that is column 5, image row 52.
  for (const GridPoint& g : map.generators) img.at(g.x, rowOf(g.y)) = rgb(0, 0, 255);
  return encodeBmp24(img);
}

bool decodeLevelBmp(const Bytes& bmp, LevelMap& out) {
  out = LevelMap{};
  // 54 + 32 * 64 * 3 = 6198 bytes are needed. A row takes 96 bytes, a multiple of four, so BMP
  // adds no row padding and i can advance by 3 throughout.
  if (bmp.size() < BMP_HEADER + LEVEL_COLUMNS * LEVEL_ROWS * 3) return false;
  size_t i = BMP_HEADER;
  for (int y = 0; y < LEVEL_ROWS; ++y)
    for (int x = 0; x < LEVEL_COLUMNS; ++x, i += 3) {
      // BMP stores blue first, so blue lands in the high byte: pure red reads as 255 and pure blue
      // as 255 * 65536 = 16711680.
      int value = bmp[i] * 65536 + bmp[i + 1] * 256 + bmp[i + 2];
      out.cells[x][y] = value == 0 ? Cell::Brick : value == 255 ? Cell::Steel : Cell::Open;
      if (value == 16711680) out.generators.push_back({x, y});
    }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Playability
// ---------------------------------------------------------------------------------------------

namespace {

std::string cellName(int x, int y) {
  return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Adds one problem per blocked cell, so a single bad position can give up to four. Brick counts as
// blocked too.
void requireOpen2x2(const LevelMap& map, int cx, int cy, const std::string& what,
                    std::vector<std::string>& problems) {
  for (int x = cx - 1; x <= cx; ++x)
    for (int y = cy - 1; y <= cy; ++y)
      if (x < 0 || y < 0 || x >= LEVEL_COLUMNS || y >= LEVEL_ROWS || map.at(x, y) != Cell::Open)
        problems.push_back(what + " at " + cellName(cx, cy) + " covers a blocked cell " +
                           cellName(x, y));
}

// Two 2 x 2 squares given by their centres share a cell only if they are less than 2 apart on both
// axes; at exactly 2 they just touch.
bool overlaps(int x, int y, const GridPoint& p) {
  return std::abs(x - p.x) < 2 && std::abs(y - p.y) < 2;
}

// Both rows of the generator must lie in the band: for stage 0, g.y runs from 3 to 26.
bool inBand(const GridPoint& g, int stage) {
  return g.y - 1 >= bandBottom(stage) && g.y <= bandTop(stage);
}

// Tank centres a tank can reach from the player's spawn in one stage: inside the band, never
// on steel (bricks can be shot away), never through a generator or the flag.
std::vector<GridPoint> reachablePositions(const LevelMap& map, int stage) {
  // Limits for centres, not cells: in stage 0 the lowest centre, 3, covers rows 2 and 3, and the
  // highest, 27, is where enemies spawn.
  const int yLow = bandBottom(stage) + 1, yHigh = bandTop(stage) + 1;
  const GridPoint flag{FLAG_X, 3 + STAGE_ROWS * stage};
  auto passable = [&](int x, int y) {
    // This test must come first, since it guards the cell reads below and the indexing of seen by
    // the caller.
    if (x < 1 || x >= LEVEL_COLUMNS || y < yLow || y > yHigh) return false;
    for (int cx = x - 1; cx <= x; ++cx)
      for (int cy = y - 1; cy <= y; ++cy)
        if (map.at(cx, cy) == Cell::Steel) return false;
    if (overlaps(x, y, flag)) return false;
    for (const GridPoint& g : map.generators)
      if (overlaps(x, y, g)) return false;
    return true;
  };
  // Static, so it still holds the previous stage's marks and has to be cleared on each call.
  static bool seen[LEVEL_COLUMNS][LEVEL_ROWS + 1];
  for (auto& column : seen)
    for (bool& s : column) s = false;
  std::vector<GridPoint> open, reached;
  GridPoint spawn{PLAYER_SPAWN_X, 3 + STAGE_ROWS * stage};
  // If the spawn itself is blocked the result is empty, and no generator counts as reachable in
  // this stage.
  if (passable(spawn.x, spawn.y)) open.push_back(spawn), seen[spawn.x][spawn.y] = true;
  while (!open.empty()) {
    // Copied, because the vector is popped and then grown while p is in use. Taking from the back
    // makes the search depth first, which does not change the set found.
    GridPoint p = open.back();
    open.pop_back();
    reached.push_back(p);
    const GridPoint next[4] = {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}};
    // passable has to run before seen is indexed, as n may lie off the map. Marking on push keeps
    // a position from being queued twice.
    for (const GridPoint& n : next)
      if (passable(n.x, n.y) && !seen[n.x][n.y]) seen[n.x][n.y] = true, open.push_back(n);
  }
  return reached;
}

// A tank next to a generator, facing it, hits it with its first shot.
bool canShoot(const std::vector<GridPoint>& reached, const GridPoint& g) {
  for (const GridPoint& p : reached) {
    int dx = std::abs(p.x - g.x), dy = std::abs(p.y - g.y);
    // The squares touch along a side and overlap by at least one cell across it: a tank at (8, 11)
    // can hit a generator at (10, 12), but one at (8, 10) cannot.
    if ((dx == 2 && dy <= 1) || (dy == 2 && dx <= 1)) return true;
  }
  return false;
}

// The enemy that enters above the flag faces down and fires at once: its bullets fly down
// columns 14-15 and would break the flag's wall and the flag within seconds. Steel in that
// lane between the two stops them. Rows up to 4 + 12s are opened by the scroll that brings
// the flag up to stage s, so the steel must lie above those.
bool flagShielded(const LevelMap& map, int stage) {
  // For stage 0 these are rows 5 to 25: above the flag wall's top row 4 and below the enemy, which
  // covers rows 26 and 27. One steel cell in either column is enough.
  const int lowest = 5 + STAGE_ROWS * stage, highest = 25 + STAGE_ROWS * stage;
  for (int y = lowest; y <= highest; ++y)
    if (map.at(FLAG_X - 1, y) == Cell::Steel || map.at(FLAG_X, y) == Cell::Steel) return true;
  return false;
}

}  // namespace

std::vector<std::string> levelProblems(const LevelMap& map) {
  std::vector<std::string> problems;
  for (int x = 0; x < LEVEL_COLUMNS; ++x)
    for (int y = 0; y < LEVEL_ROWS; ++y) {
      // The border is two cells thick at the left and bottom and four at the right and top.
      bool border = x <= 1 || x >= 28 || y <= 1 || y >= 60;
      if (border && map.at(x, y) != Cell::Steel)
        problems.push_back("border cell " + cellName(x, y) + " is not steel");
    }
  for (int s = 0; s < LEVEL_STAGES; ++s) {
    requireOpen2x2(map, PLAYER_SPAWN_X, 3 + STAGE_ROWS * s, "player spawn", problems);
    for (int ex : ENEMY_SPAWN_X)
      requireOpen2x2(map, ex, 27 + STAGE_ROWS * s, "enemy spawn", problems);
  }
  requireOpen2x2(map, FLAG_X, 3, "flag", problems);
  // The ring around the flag's cells, columns 14-15 and rows 2-3: both sides and the top. Below it
  // lies the steel border.
  const GridPoint wall[] = {{14, 4}, {15, 4}, {16, 2}, {16, 3}, {16, 4}, {13, 2}, {13, 3}, {13, 4}};
  for (const GridPoint& w : wall)
    if (map.at(w.x, w.y) != Cell::Brick)
      problems.push_back("flag wall cell " + cellName(w.x, w.y) + " is not brick");
  for (const GridPoint& g : map.generators) requireOpen2x2(map, g.x, g.y, "generator", problems);
  for (int s = 0; s < LEVEL_STAGES; ++s)
    if (!flagShielded(map, s))
      problems.push_back("stage " + std::to_string(s) +
                         ": nothing stops the enemy entering above the flag from shooting it");
  if (map.generators.size() > MAX_GENERATORS) problems.push_back("too many generators");
  for (int s = 0; s < LEVEL_STAGES; ++s) {
    std::vector<GridPoint> reached = reachablePositions(map, s);
    int usable = 0;
    // Each generator adds 1 or 0. One in the rows two bands share can count for both stages, if it
    // can be shot in each.
    for (const GridPoint& g : map.generators) usable += inBand(g, s) && canShoot(reached, g);
    if (usable < 2)
      problems.push_back("stage " + std::to_string(s) + " has " + std::to_string(usable) +
                         " reachable generators in its band, needs 2");
  }
  return problems;
}

// ---------------------------------------------------------------------------------------------
// Output
// ---------------------------------------------------------------------------------------------

namespace {

// The preview shows each map upright, 8 pixels a cell, in the colour code's spirit: steel
// grey, brick orange, generators cyan, spawns and the flag marked.
Image levelPreview(const LevelMap& map) {
  constexpr int SCALE = 8;
  Image img(LEVEL_COLUMNS * SCALE, LEVEL_ROWS * SCALE, rgb(52, 56, 60));
  auto paint = [&](int x, int y, Rgba c, int inset) {
    // Picture rows run downwards, so y = 63 starts at pixel row 0. The inset leaves a gap that
    // keeps neighbouring cells apart.
    int top = (LEVEL_ROWS - 1 - y) * SCALE;
    fillRect(img, x * SCALE + inset, top + inset, (x + 1) * SCALE - inset, top + SCALE - inset, c);
  };
  for (int x = 0; x < LEVEL_COLUMNS; ++x)
    for (int y = 0; y < LEVEL_ROWS; ++y) {
      if (map.at(x, y) == Cell::Steel) paint(x, y, rgb(170, 180, 196), 0);
      if (map.at(x, y) == Cell::Brick) paint(x, y, rgb(200, 96, 52), 1);
    }
  auto paint2x2 = [&](GridPoint p, Rgba c) {
    for (int x = p.x - 1; x <= p.x; ++x)
      for (int y = p.y - 1; y <= p.y; ++y) paint(x, y, c, 1);
  };
  for (const GridPoint& g : map.generators) paint2x2(g, rgb(60, 220, 255));
  for (int s = 0; s < LEVEL_STAGES; ++s) {
    // The spawn colours are partly transparent, so whatever lies under them still shows through.
    paint2x2({PLAYER_SPAWN_X, 3 + STAGE_ROWS * s}, rgb(250, 210, 70, 150));
    for (int ex : ENEMY_SPAWN_X) paint2x2({ex, 27 + STAGE_ROWS * s}, rgb(230, 60, 60, 150));
    // A dotted line along the lowest pixel row of each stage's band: for stage 0, (64 - 2) * 8 - 1
    // = 495.
    for (int x = 0; x < img.width(); x += 2)
      img.blend(x, (LEVEL_ROWS - bandBottom(s)) * SCALE - 1, rgb(255, 255, 255, 120));
  }
  paint2x2({FLAG_X, 3}, rgb(255, 255, 255));
  return img;
}

}  // namespace

bool writeLevels(const Context& ctx) {
  bool ok = true;
  for (int n = 0; n < 3; ++n) {
    std::string name = "level" + std::to_string(n), text, error;
    // An unreadable file ends the whole run, unlike the errors below, which let the remaining
    // levels go on.
    if (!readText(ctx.assetsDir + "/levels/" + name + ".txt", text)) return false;
    LevelMap map;
    if (!parseLevelText(text, map, error)) {
      std::fprintf(stderr, "mediagen: levels/%s.txt: %s\n", name.c_str(), error.c_str());
      ok = false;
      continue;
    }
    for (const std::string& p : levelProblems(map)) {
      std::fprintf(stderr, "mediagen: levels/%s.txt: %s\n", name.c_str(), p.c_str());
      // A broken rule fails the run, yet the level and its preview are still written, so the
      // problem can be looked at.
      ok = false;
    }
    // The call stands before && ok so that it runs even after an earlier failure; the other way
    // round it would be skipped.
    ok = writeFile(ctx.outDir + "/" + name + ".bmp", encodeLevelBmp(map)) && ok;
    ok = writePreview(ctx, name, levelPreview(map), {}) && ok;
  }
  return ok;
}

}  // namespace media
