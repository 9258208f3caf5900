// The checks on a player's level: the side strips, the generators through every stage and its
// scroll, open start places.
//
// Index
//   Problems            the report, and cells named as an image editor names them
//   Side strips         what the map never draws must block for good
//   Generator reach     what a bullet reaches in a stage, what a scroll destroys
//   Tank reach          where the player's tank can drive in each stage, pockets it can be left in
//   Stages              every order of kills the player can choose, played out by the rules
//   Start places
//   Reading for play
#include "game/world/level_checks.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "game/world/bullet.h"
#include "game/world/game_frame.h"
#include "game/world/level_start.h"
#include "game/world/play_state.h"
#include "game/world/tank.h"

// ---------------------------------------------------------------------------------------------
// Problems
// ---------------------------------------------------------------------------------------------
namespace {

// Past the capacity, the last line gives way to the count of the problems not listed: the one it
// held and every one after it.
kaLevelProblem* addProblem(kaLevelReport& report, kaProblemKind kind, int stage, const char* format,
                           ...) {
  ++report.found;
  if (report.count >= MAX_LEVEL_PROBLEMS) {
    kaLevelProblem& last = report.problems[MAX_LEVEL_PROBLEMS - 1];
    last = kaLevelProblem{};
    std::snprintf(last.text, sizeof last.text, "and %d more problems",
                  report.found - (MAX_LEVEL_PROBLEMS - 1));
    last.kind = PROBLEM_TOO_MANY;
    report.count = MAX_LEVEL_PROBLEMS + 1;
    return nullptr;
  }
  kaLevelProblem& p = report.problems[report.count++];
  p = kaLevelProblem{};
  p.kind = kind;
  p.stage = stage;
  va_list args;
  va_start(args, format);
  std::vsnprintf(p.text, sizeof p.text, format, args);
  va_end(args);
  return &p;
}

void setCells(kaLevelProblem* p, int x, int y, int y2) {
  if (p == nullptr) return;
  p->x = x;
  p->y = y;
  p->y2 = y2;
}

// ---------------------------------------------------------------------------------------------
// Side strips: the map draws columns 2 to 27 only. What stands under the strips must block tanks
// and bullets for good: steel, or a brick no shot can reach. A shot strikes the cells round its
// rounded position, inside the columns it flies in and the rows of the highest band.
// ---------------------------------------------------------------------------------------------
constexpr int SHOT_FIRST_ROW = 2;  // the first band's bottom row
constexpr int SHOT_LAST_ROW = 51;  // the last band's top row (50), and the row a shot there strikes

enum StripFault { STRIP_FINE, STRIP_OPEN, STRIP_BRICK };

StripFault stripFault(const kaLevelPicture& picture, int x, int y) {
  const uint8_t tile = picture.tiles[pictureIndex(x, y)];
  if (tile == TILE_SOLID) return STRIP_FINE;
  if (tile == TILE_BRICK) return shotCanStrike(x, y) ? STRIP_BRICK : STRIP_FINE;
  return STRIP_OPEN;
}

void reportStripRun(kaLevelReport& report, StripFault fault, int x, int bottom, int top) {
  const char* rule =
      "the side strips (columns 0, 1 and 28 to 31) are not drawn in play and must block for good: "
      "steel, or bricks out of every shot's reach";
  kaLevelProblem* p;
  const kaProblemKind kind =
      fault == STRIP_OPEN ? PROBLEM_SIDE_STRIP_OPEN : PROBLEM_SIDE_STRIP_BRICK;
  if (bottom == top) {
    p = addProblem(report, kind, 0, "cell (%d, %d) is %s: %s", x, pictureRowOf(bottom),
                   fault == STRIP_OPEN ? "open" : "a brick a shot can break", rule);
  } else {
    p = addProblem(report, kind, 0, "cells (%d, %d) to (%d, %d) are %s: %s", x, pictureRowOf(top),
                   x, pictureRowOf(bottom),
                   fault == STRIP_OPEN ? "open" : "bricks a shot can break", rule);
  }
  setCells(p, x, bottom, top);
}

void checkSideStripColumn(const kaLevelPicture& picture, int x, kaLevelReport& report) {
  int y = 0;
  while (y < MAP_ROWS) {
    const StripFault fault = stripFault(picture, x, y);
    if (fault == STRIP_FINE) {
      ++y;
      continue;
    }
    const int first = y;
    while (y < MAP_ROWS && stripFault(picture, x, y) == fault) ++y;
    reportStripRun(report, fault, x, first, y - 1);
  }
}

void checkSideStrips(const kaLevelPicture& picture, kaLevelReport& report) {
  for (int x = 0; x < MAP_COLUMNS; ++x)
    if (inSideStrip(x)) checkSideStripColumn(picture, x, report);
}

}  // namespace

bool shotCanStrike(int x, int y) {
  return x >= FIRST_OPEN_COLUMN - 1 && x <= LAST_OPEN_COLUMN && y >= SHOT_FIRST_ROW &&
         y <= SHOT_LAST_ROW;
}

// ---------------------------------------------------------------------------------------------
// Generator reach. A player's bullet hits a generator within one unit of its rounded position.
// The player's tank stands with its centre from the band's bottom row + 1 to its top row + 1,
// and a bullet travels up to two units in its first pass, so a shot from the band's edge can
// touch a generator up to three rows past it; one wholly inside the band's rows is surely hit.
// ---------------------------------------------------------------------------------------------
namespace {

constexpr int REACH_FIRST_COLUMN = FIRST_OPEN_COLUMN - 1;
constexpr int REACH_LAST_COLUMN = LAST_OPEN_COLUMN + 1;
constexpr int MAYBE_BELOW = 2;   // rows below the band's bottom a shot can touch a centre
constexpr int MAYBE_ABOVE = 28;  // ... and above it

}  // namespace

int stageBandBottom(int stage) {
  return static_cast<int>(stage * STAGE_ROWS) + 2;
}

kaReach generatorReach(int x, int y, int stage) {
  const int bottom = stageBandBottom(stage);
  const bool sureColumn = x >= REACH_FIRST_COLUMN && x <= REACH_LAST_COLUMN;
  if (sureColumn && y - 1 >= bottom && y <= bottom + STAGE_BAND_ROWS - 1) return REACH_SURE;
  if (x >= REACH_FIRST_COLUMN - 1 && x <= REACH_LAST_COLUMN + 1 && y >= bottom - MAYBE_BELOW &&
      y <= bottom + MAYBE_ABOVE)
    return REACH_MAYBE;
  return REACH_NONE;
}

// The scroll hits what stands below the new band's bottom row + 1, and what comes within
// FLAG_NEAR of the flag while it rises twelve rows from its place in the stage left.
bool scrollSweeps(int x, int y, int stage) {
  if (y <= stageBandBottom(stage + 1)) return true;
  const float flagFrom = stage * STAGE_ROWS + FLAG_START_ROW, flagTo = flagFrom + STAGE_ROWS;
  return std::fabs(x - FLAG_START_X) < FLAG_NEAR && y > flagFrom - FLAG_NEAR &&
         y < flagTo + FLAG_NEAR;
}

// ---------------------------------------------------------------------------------------------
// Tank reach. The player's tank drives over open ground and shoots its way through bricks, two
// cells wide, in the direction it faces; steel and the flag stop it for good.
// It stands with its centre on a corner, inside the band's rows. A generator is surely hit when
// the tank can stand right next to it, facing it. Generators are not counted as walls: one in a
// passage is itself right there to be destroyed, and the search below plays that kill as well.
// ---------------------------------------------------------------------------------------------
namespace {

struct TankPlaces {
  bool at[MAP_COLUMNS][MAP_ROWS];  // corners the tank can stand on
};

struct Blockers {
  bool cell[MAP_COLUMNS][MAP_ROWS];  // cells no tank ever enters
};

void markSquare(Blockers& b, int cx, int cy) {
  for (int x = cx - 1; x <= cx; ++x)
    for (int y = cy - 1; y <= cy; ++y)
      if (x >= 0 && x < MAP_COLUMNS && y >= 0 && y < MAP_ROWS) b.cell[x][y] = true;
}

void findBlockers(const kaLevelPicture& picture, int stage, Blockers& b) {
  for (int x = 0; x < MAP_COLUMNS; ++x) {
    for (int y = 0; y < MAP_ROWS; ++y) {
      const uint8_t tile = picture.tiles[pictureIndex(x, y)];
      b.cell[x][y] = tile == TILE_SOLID || (tile == TILE_BRICK && !shotCanStrike(x, y));
    }
  }
  markSquare(b, static_cast<int>(FLAG_START_X),
             static_cast<int>(stage * STAGE_ROWS + FLAG_START_ROW));
}

// The corners reachable from (startX, startY) with the centre's row from lowRow to highRow.
void driveFrom(const Blockers& b, int startX, int startY, int lowRow, int highRow,
               TankPlaces& out) {
  out = TankPlaces{};
  auto free = [&](int cx, int cy) {
    if (cx < 1 || cx >= MAP_COLUMNS || cy < lowRow || cy > highRow || cy < 1 || cy >= MAP_ROWS)
      return false;
    return !b.cell[cx - 1][cy - 1] && !b.cell[cx][cy - 1] && !b.cell[cx - 1][cy] && !b.cell[cx][cy];
  };
  if (!free(startX, startY)) return;
  std::vector<std::pair<int, int>> queue{{startX, startY}};
  out.at[startX][startY] = true;
  for (size_t i = 0; i < queue.size(); ++i) {
    const auto [x, y] = queue[i];
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& step : steps) {
      const int nx = x + step[0], ny = y + step[1];
      if (!free(nx, ny) || out.at[nx][ny]) continue;
      out.at[nx][ny] = true;
      queue.push_back({nx, ny});
    }
  }
}

bool standsAt(const TankPlaces& p, int cx, int cy) {
  return cx >= 0 && cx < MAP_COLUMNS && cy >= 0 && cy < MAP_ROWS && p.at[cx][cy];
}

// Right next to the generator, on any side, facing it.
bool tankReachesGenerator(const TankPlaces& p, int gx, int gy) {
  for (int d = -1; d <= 1; ++d) {
    if (standsAt(p, gx + d, gy - 2) || standsAt(p, gx + d, gy + 2) || standsAt(p, gx - 2, gy + d) ||
        standsAt(p, gx + 2, gy + d))
      return true;
  }
  return false;
}

int playerReturnRow(int stage) {
  return static_cast<int>(stage * STAGE_ROWS + PLAYER_RETURN_ROW);
}

// Where the player's tank can be in each stage: from where it starts or comes back, and, after
// a scroll, wherever it could drive to in the stage before and during the scroll. The places a
// stage's return leaves out are reported: a tank there could never reach the generators.
struct StagePlaces {
  TankPlaces places[LEVEL_STAGES];
};

void setTile(kaLevelPicture& picture, int x, int y, uint8_t tile) {
  if (x >= 0 && x < MAP_COLUMNS && y >= 0 && y < MAP_ROWS) picture.tiles[pictureIndex(x, y)] = tile;
}

// What the scroll out of a stage does to the map: the rising flag clears the two cells above it
// all the way up, even steel, and then stands in a U of bricks at its new place.
void applyScrollToMap(kaLevelPicture& map, int stage) {
  const int fx = static_cast<int>(FLAG_START_X);
  const int from = static_cast<int>(stage * STAGE_ROWS + FLAG_START_ROW);
  const int to = from + static_cast<int>(STAGE_ROWS);
  for (int y = from + 1; y <= to; ++y) {
    setTile(map, fx - 1, y, TILE_OPEN);
    setTile(map, fx, y, TILE_OPEN);
  }
  setTile(map, fx - 1, to + 1, TILE_BRICK);
  setTile(map, fx, to + 1, TILE_BRICK);
  for (int y = to - 1; y <= to + 1; ++y) {
    setTile(map, fx + 1, y, TILE_BRICK);
    setTile(map, fx - 2, y, TILE_BRICK);
  }
}

void reportCutOff(kaLevelReport& report, int stage, int x, int y) {
  kaLevelProblem* p = addProblem(
      report, PROBLEM_CUT_OFF, stage,
      "stage %d: your tank can be left at (%d, %d) after the scroll, cut off from where it comes "
      "back to in that stage, (%d, %d)",
      stage + 1, x, pictureRowOf(y), static_cast<int>(PLAYER_START_X),
      pictureRowOf(playerReturnRow(stage)));
  setCells(p, x, y, y);
}

void findTankPlaces(const kaLevelPicture& picture, StagePlaces& out, kaLevelReport& report) {
  static Blockers blockers;
  static TankPlaces before;
  static kaLevelPicture map, mapBefore;  // the map as each stage finds it
  map = picture;
  const int returnX = static_cast<int>(PLAYER_START_X);
  for (int stage = 0; stage < LEVEL_STAGES; ++stage) {
    const int bottom = stageBandBottom(stage), top = bottom + STAGE_BAND_ROWS + 1;
    if (stage > 0) {
      // Where the tank can get to in the stage before and during its scroll, which opens the
      // new band's rows above it.
      mapBefore = map;
      findBlockers(mapBefore, stage - 1, blockers);
      driveFrom(blockers, returnX, playerReturnRow(stage - 1), stageBandBottom(stage - 1) + 1, top,
                before);
      applyScrollToMap(map, stage - 1);
    }
    findBlockers(map, stage, blockers);
    TankPlaces& here = out.places[stage];
    driveFrom(blockers, returnX, playerReturnRow(stage), bottom + 1, top, here);
    if (stage == 0) continue;
    bool reported = false;
    for (int y = bottom + 1; y <= top && !reported; ++y) {
      for (int x = 0; x < MAP_COLUMNS && !reported; ++x) {
        if (!before.at[x][y] || here.at[x][y]) continue;
        // Still standing in the new band (the scroll spares it), but cut off from where the
        // stage's tank comes back, unless the flag or the scroll's bricks took the place.
        TankPlaces alone;
        driveFrom(blockers, x, y, bottom + 1, top, alone);
        if (!alone.at[x][y]) continue;
        reportCutOff(report, stage, x, y);
        reported = true;
      }
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Stages. The player destroys any generator a shot can reach, in any order; every second kill
// (or the first, when the countdown stands at 0) clears the stage and starts the scroll, which
// destroys what it sweeps and counts each as a kill: an odd number leaves the next stage one kill
// short of its two, and a kill on the countdown's 0 during a scroll is spent. Generators that
// reach and the scroll treat alike are interchangeable, so the search runs on counts per kind,
// and every state it meets must leave the stage enough generators that are surely hit.
// ---------------------------------------------------------------------------------------------
namespace {

constexpr int KIND_LIMIT = 64;  // kinds of generator; more are checked as the first 64

struct GeneratorKind {
  kaReach reach[LEVEL_STAGES];
  bool swept[LEVEL_STAGES - 1];
  std::vector<int> members;  // indices into the generator list, destroyed in this order
};

struct Play {
  int stage = 0;
  int countdown = 1;
  std::vector<int> destroyed;  // per kind
  std::vector<kaGeneratorKill> history;
};

struct StageSearch {
  const std::vector<kaGeneratorKill>& generators;  // stage unused
  const StagePlaces& places;
  std::vector<GeneratorKind> kinds;
  std::set<std::vector<int>> seen;
  bool stuckFound[LEVEL_STAGES] = {};
  std::set<std::pair<int, int>> sweepFound;  // (stage scrolled into, generator)
  std::vector<kaLevelProblem> problems;
};

bool sameKind(const GeneratorKind& k, const kaReach reach[], const bool swept[]) {
  for (int s = 0; s < LEVEL_STAGES; ++s)
    if (k.reach[s] != reach[s]) return false;
  for (int s = 0; s < LEVEL_STAGES - 1; ++s)
    if (k.swept[s] != swept[s]) return false;
  return true;
}

void sortIntoKinds(StageSearch& search) {
  for (int i = 0; i < static_cast<int>(search.generators.size()); ++i) {
    const kaGeneratorKill& g = search.generators[i];
    kaReach reach[LEVEL_STAGES];
    bool swept[LEVEL_STAGES - 1];
    for (int s = 0; s < LEVEL_STAGES; ++s) {
      reach[s] = generatorReach(g.x, g.y, s);
      if (reach[s] == REACH_SURE && !tankReachesGenerator(search.places.places[s], g.x, g.y))
        reach[s] = REACH_MAYBE;
    }
    for (int s = 0; s < LEVEL_STAGES - 1; ++s) swept[s] = scrollSweeps(g.x, g.y, s);
    GeneratorKind* kind = nullptr;
    for (GeneratorKind& k : search.kinds)
      if (sameKind(k, reach, swept)) kind = &k;
    if (kind == nullptr) {
      if (static_cast<int>(search.kinds.size()) == KIND_LIMIT) continue;
      search.kinds.push_back({});
      kind = &search.kinds.back();
      for (int s = 0; s < LEVEL_STAGES; ++s) kind->reach[s] = reach[s];
      for (int s = 0; s < LEVEL_STAGES - 1; ++s) kind->swept[s] = swept[s];
    }
    kind->members.push_back(i);
  }
}

int standing(const StageSearch& search, const Play& play, int k) {
  return static_cast<int>(search.kinds[k].members.size()) - play.destroyed[k];
}

// "(6, 55) and (24, 55) in stage 1, (8, 30) in stage 2": the kills, as the player makes them.
std::string describeHistory(const std::vector<kaGeneratorKill>& history) {
  std::string text;
  for (size_t i = 0; i < history.size(); ++i) {
    const bool stageEnds = i + 1 == history.size() || history[i + 1].stage != history[i].stage;
    const bool stageStarts = i == 0 || history[i - 1].stage != history[i].stage;
    if (!stageStarts)
      text += stageEnds ? " and " : ", ";
    else if (i > 0)
      text += ", ";
    text += "(" + std::to_string(history[i].x) + ", " + std::to_string(pictureRowOf(history[i].y)) +
            ")";
    if (stageEnds) text += " in stage " + std::to_string(history[i].stage + 1);
  }
  return text;
}

kaLevelProblem problemWith(kaProblemKind kind, int stage, const Play& play) {
  kaLevelProblem p{};
  p.kind = kind;
  p.stage = stage;
  const int n = static_cast<int>(play.history.size());
  p.historyCount = n < PROBLEM_HISTORY ? n : PROBLEM_HISTORY;
  for (int i = 0; i < p.historyCount; ++i) p.history[i] = play.history[i];
  return p;
}

void noteStuck(StageSearch& search, const Play& play, int sure) {
  if (search.stuckFound[play.stage]) return;
  search.stuckFound[play.stage] = true;
  const int bottom = stageBandBottom(play.stage);
  kaLevelProblem p = problemWith(PROBLEM_STAGE_STUCK, play.stage, play);
  const std::string after =
      play.history.empty() ? "" : " after you destroy " + describeHistory(play.history);
  std::snprintf(p.text, sizeof p.text,
                "stage %d cannot be cleared%s: %d of the %d generators it needs stand wholly "
                "inside its rows %d-%d, columns %d-%d, where your tank can drive up to them",
                play.stage + 1, after.c_str(), sure, play.countdown + 1,
                pictureRowOf(bottom + STAGE_BAND_ROWS - 1), pictureRowOf(bottom),
                REACH_FIRST_COLUMN, REACH_LAST_COLUMN);
  search.problems.push_back(p);
}

void noteSweep(StageSearch& search, const Play& play, int generator) {
  const int into = play.stage + 1;
  if (!search.sweepFound.insert({into, generator}).second) return;
  const kaGeneratorKill& g = search.generators[generator];
  kaLevelProblem p = problemWith(PROBLEM_SCROLL_SWEEPS, into, play);
  p.x = g.x;
  p.y = g.y;
  const bool below = g.y <= stageBandBottom(into);
  std::snprintf(p.text, sizeof p.text,
                "stage %d: the scroll into it destroys the generator at (%d, %d), %s, when you "
                "destroy %s, and counts it for you: no generator may be left where a scroll "
                "reaches it",
                into + 1, g.x, pictureRowOf(g.y),
                below ? "left below the stage's bottom row" : "in the rising flag's way",
                describeHistory(play.history).c_str());
  search.problems.push_back(p);
}

void explore(StageSearch& search, const Play& play);

// The scroll from play.stage into the next: everything standing where it sweeps is hit, each hit
// counting as a kill would.
void scrollInto(StageSearch& search, Play play) {
  int hits = 0;
  for (int k = 0; k < static_cast<int>(search.kinds.size()); ++k) {
    if (!search.kinds[k].swept[play.stage]) continue;
    while (standing(search, play, k) > 0) {
      noteSweep(search, play, search.kinds[k].members[play.destroyed[k]]);
      ++play.destroyed[k];
      ++hits;
    }
  }
  play.countdown = hits % 2 == 0 ? 1 : 0;
  ++play.stage;
  explore(search, play);
}

void destroy(StageSearch& search, Play play, int k) {
  const kaGeneratorKill& g = search.generators[search.kinds[k].members[play.destroyed[k]]];
  play.history.push_back({g.x, g.y, play.stage});
  ++play.destroyed[k];
  if (play.countdown != 0) {
    play.countdown = 0;
    explore(search, play);
  } else if (play.stage < LEVEL_STAGES - 1) {
    scrollInto(search, play);
  }
}

void explore(StageSearch& search, const Play& play) {
  std::vector<int> key = play.destroyed;
  key.push_back(play.stage);
  key.push_back(play.countdown);
  if (!search.seen.insert(key).second) return;
  int sure = 0;
  for (int k = 0; k < static_cast<int>(search.kinds.size()); ++k)
    if (search.kinds[k].reach[play.stage] == REACH_SURE) sure += standing(search, play, k);
  if (sure < play.countdown + 1) noteStuck(search, play, sure);
  for (int k = 0; k < static_cast<int>(search.kinds.size()); ++k)
    if (search.kinds[k].reach[play.stage] != REACH_NONE && standing(search, play, k) > 0)
      destroy(search, play, k);
}

void addSearchProblems(StageSearch& search, kaLevelReport& report) {
  // By stage, and within a stage the scroll's problems before the count's.
  for (int stage = 0; stage < LEVEL_STAGES; ++stage) {
    for (kaProblemKind kind : {PROBLEM_SCROLL_SWEEPS, PROBLEM_STAGE_STUCK}) {
      for (const kaLevelProblem& found : search.problems) {
        if (found.stage != stage || found.kind != kind) continue;
        kaLevelProblem* p = addProblem(report, kind, stage, "%s", found.text);
        if (p != nullptr) *p = found;
      }
    }
  }
}

void checkGenerators(const kaLevelPicture& picture, kaLevelReport& report) {
  std::vector<kaGeneratorKill> generators;
  for (int y = 0; y < MAP_ROWS; ++y)
    for (int x = 0; x < MAP_COLUMNS; ++x)
      if (picture.tiles[pictureIndex(x, y)] == TILE_GENERATOR) generators.push_back({x, y, 0});
  static StagePlaces places;
  findTankPlaces(picture, places, report);
  StageSearch search{generators, places, {}, {}, {}, {}, {}};
  sortIntoKinds(search);
  Play start;
  start.destroyed.assign(search.kinds.size(), 0);
  explore(search, start);
  addSearchProblems(search, report);
}

// ---------------------------------------------------------------------------------------------
// Start places: where level start puts every tank and the flag, and where the stage scroll puts
// the flag and the tanks come back in each later stage. Each takes the 2 x 2 cells round the
// corner it is centred on, which no generator may cover either.
// ---------------------------------------------------------------------------------------------
struct StartPlace {
  const char* what;
  float x, rowAboveStage;
};

void checkStartPlace(const kaLevelPicture& picture, const StartPlace& place, int stage,
                     kaLevelReport& report) {
  const int cx = static_cast<int>(place.x);
  const int cy = static_cast<int>(stage * STAGE_ROWS + place.rowAboveStage);
  for (int x = cx - 1; x <= cx + 1; ++x) {
    for (int y = cy - 1; y <= cy + 1; ++y) {
      const uint8_t tile = picture.tiles[pictureIndex(x, y)];
      const bool inside = x >= cx - 1 && x <= cx && y >= cy - 1 && y <= cy;
      kaLevelProblem* p = nullptr;
      if (inside && tile != TILE_OPEN) {
        p = addProblem(report, PROBLEM_START_PLACE, stage,
                       "stage %d: cell (%d, %d), where %s starts, must be open ground", stage + 1,
                       x, pictureRowOf(y), place.what);
      } else if (!inside && tile == TILE_GENERATOR) {
        p = addProblem(report, PROBLEM_START_PLACE, stage,
                       "stage %d: the generator at (%d, %d) covers cells where %s starts",
                       stage + 1, x, pictureRowOf(y), place.what);
      }
      setCells(p, x, y, y);
    }
  }
}

void checkStartPlaces(const kaLevelPicture& picture, kaLevelReport& report) {
  const StartPlace places[] = {
      {"the player's tank", PLAYER_START_X, PLAYER_RETURN_ROW},
      {"the flag", FLAG_START_X, FLAG_START_ROW},
      {"the first enemy tank", ENEMY_START_COLUMNS[0], ENEMY_RETURN_ROW},
      {"the second enemy tank", ENEMY_START_COLUMNS[1], ENEMY_RETURN_ROW},
      {"the third enemy tank", ENEMY_START_COLUMNS[2], ENEMY_RETURN_ROW},
  };
  for (int stage = 0; stage < LEVEL_STAGES; ++stage)
    for (const StartPlace& place : places) checkStartPlace(picture, place, stage, report);
}

}  // namespace

void checkLevel(const kaLevelPicture& picture, kaLevelReport& report) {
  report.count = 0;
  report.found = 0;
  checkSideStrips(picture, report);
  checkGenerators(picture, report);
  checkStartPlaces(picture, report);
}

// Reading for play
// ---------------------------------------------------------------------------------------------
namespace {

bool playablePicture(const std::string& prefix, const kaLevelPicture& picture, kaLevelData& out,
                     std::string& message) {
  static kaLevelReport report;  // large: kept out of the stack
  checkLevel(picture, report);
  message.clear();
  const int lines = report.count < MAX_LEVEL_PROBLEMS ? report.count : MAX_LEVEL_PROBLEMS;
  for (int i = 0; i < lines; ++i) message += prefix + report.problems[i].text + "\n";
  if (report.count > 0) return false;
  levelDataFromPicture(picture, out);
  return true;
}

}  // namespace

bool readPlayableLevel(const char* program, const char* path, kaLevelData& out,
                       std::string& message) {
  const std::string prefix = std::string(program) + ": " + path + ": ";
  kaLevelPicture picture;
  kaLevelError error;
  if (!readLevelBmpFile(path, picture, error)) {
    message = prefix + error.text + "\n";
    return false;
  }
  return playablePicture(prefix, picture, out, message);
}

const char* levelFileName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

bool decodePlayableLevel(const char* program, const char* name, const uint8_t* bytes, size_t size,
                         kaLevelData& out, std::string& message) {
  const std::string prefix = std::string(program) + ": " + name + ": ";
  kaLevelPicture picture;
  kaLevelError error;
  if (!decodeLevelBmp(bytes, size, picture, error)) {
    message = prefix + error.text + "\n";
    return false;
  }
  return playablePicture(prefix, picture, out, message);
}
