// The checks on a player's level: the outer columns, generators for every stage, open start
// places.
#include "game/world/level_checks.h"

#include <cstdarg>
#include <cstdio>

#include "game/world/level_start.h"
#include "game/world/play_state.h"
#include "game/world/tank.h"

namespace {

// Past the capacity, the last line gives way to the count of the problems not listed: the one it
// held and every one after it.
void addProblem(kaLevelReport& report, const char* format, ...) {
  ++report.found;
  if (report.count >= MAX_LEVEL_PROBLEMS) {
    std::snprintf(report.problems[MAX_LEVEL_PROBLEMS - 1].text, sizeof(kaLevelProblem::text),
                  "and %d more problems", report.found - (MAX_LEVEL_PROBLEMS - 1));
    report.count = MAX_LEVEL_PROBLEMS + 1;
    return;
  }
  va_list args;
  va_start(args, format);
  std::vsnprintf(report.problems[report.count].text, sizeof(kaLevelProblem::text), format, args);
  va_end(args);
  ++report.count;
}

bool blocks(const kaLevelPicture& picture, int x, int y) {
  const uint8_t tile = picture.tiles[pictureIndex(x, y)];
  return tile == TILE_BRICK || tile == TILE_SOLID;
}

// ---------------------------------------------------------------------------------------------
// The outer columns: one line for each run of open cells.
// ---------------------------------------------------------------------------------------------
void checkOuterColumn(const kaLevelPicture& picture, int x, kaLevelReport& report) {
  int y = 0;
  while (y < MAP_ROWS) {
    if (blocks(picture, x, y)) {
      ++y;
      continue;
    }
    const int first = y;
    while (y < MAP_ROWS && !blocks(picture, x, y)) ++y;
    if (y - first == 1) {
      addProblem(report, "cell (%d, %d) is open: columns 0 and 31 must block every row", x, first);
    } else {
      addProblem(report,
                 "cells (%d, %d) to (%d, %d) are open: columns 0 and 31 must block every row", x,
                 first, x, y - 1);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Generators: a stage is cleared by destroying two generators standing wholly inside its band,
// where the player's bullets reach them. The scroll sweeps away what falls below the next band,
// so each stage takes the lowest generators it can reach and leaves the higher ones.
// ---------------------------------------------------------------------------------------------
constexpr int FIRST_REACHED_COLUMN = 1;  // bullets explode left of column 2 and right of 28,
constexpr int LAST_REACHED_COLUMN = 29;  // and hit what is within one unit

bool reachableInStage(int x, int y, int stage) {
  // A generator centred on the corner (x, y) covers rows y - 1 and y.
  const int bottom = stageBandBottom(stage);
  return x >= FIRST_REACHED_COLUMN && x <= LAST_REACHED_COLUMN && y - 1 >= bottom &&
         y <= bottom + STAGE_BAND_ROWS - 1;
}

void checkGenerators(const kaLevelPicture& picture, kaLevelReport& report) {
  bool used[MAP_CELLS] = {};
  for (int stage = 0; stage < LEVEL_STAGES; ++stage) {
    int found = 0;
    const int bottom = stageBandBottom(stage);
    // Row by row from the bottom of the band: the lowest generators first.
    for (int y = bottom; y < bottom + STAGE_BAND_ROWS && found < GENERATORS_PER_STAGE; ++y) {
      for (int x = 0; x < MAP_COLUMNS && found < GENERATORS_PER_STAGE; ++x) {
        const int i = pictureIndex(x, y);
        if (used[i] || picture.tiles[i] != TILE_GENERATOR || !reachableInStage(x, y, stage))
          continue;
        used[i] = true;
        ++found;
      }
    }
    if (found < GENERATORS_PER_STAGE) {
      addProblem(report,
                 "stage %d cannot be cleared: %d of %d generators in rows %d-%d, columns %d-%d "
                 "that earlier stages do not need",
                 stage + 1, found, GENERATORS_PER_STAGE, bottom + 1, bottom + STAGE_BAND_ROWS - 1,
                 FIRST_REACHED_COLUMN, LAST_REACHED_COLUMN);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Start places: where level start puts every tank and the flag, and where the stage scroll puts
// the flag and the tanks come back in each later stage. Each takes the 2 x 2 cells around the
// corner it is centred on.
// ---------------------------------------------------------------------------------------------
struct StartPlace {
  const char* what;
  float x, rowAboveStage;
};

void checkStartPlaces(const kaLevelPicture& picture, kaLevelReport& report) {
  const StartPlace places[] = {
      {"the player's tank", PLAYER_START_X, PLAYER_RETURN_ROW},
      {"the flag", FLAG_START_X, FLAG_START_ROW},
      {"the first enemy tank", ENEMY_START_COLUMNS[0], ENEMY_RETURN_ROW},
      {"the second enemy tank", ENEMY_START_COLUMNS[1], ENEMY_RETURN_ROW},
      {"the third enemy tank", ENEMY_START_COLUMNS[2], ENEMY_RETURN_ROW},
  };
  for (int stage = 0; stage < LEVEL_STAGES; ++stage) {
    for (const StartPlace& place : places) {
      const int cx = static_cast<int>(place.x);
      const int cy = static_cast<int>(stage * STAGE_ROWS + place.rowAboveStage);
      for (int x = cx - 1; x <= cx; ++x) {
        for (int y = cy - 1; y <= cy; ++y) {
          if (picture.tiles[pictureIndex(x, y)] == TILE_OPEN) continue;
          addProblem(report, "stage %d: cell (%d, %d), where %s starts, must be open ground",
                     stage + 1, x, y, place.what);
        }
      }
    }
  }
}

}  // namespace

int stageBandBottom(int stage) {
  return static_cast<int>(stage * STAGE_ROWS) + 2;
}

void checkLevel(const kaLevelPicture& picture, kaLevelReport& report) {
  report.count = 0;
  report.found = 0;
  checkOuterColumn(picture, 0, report);
  checkOuterColumn(picture, MAP_COLUMNS - 1, report);
  checkGenerators(picture, report);
  checkStartPlaces(picture, report);
}

bool readPlayableLevel(const char* program, const char* path, kaLevelData& out,
                       std::string& message) {
  const std::string prefix = std::string(program) + ": " + path + ": ";
  kaLevelPicture picture;
  kaLevelError error;
  if (!readLevelBmpFile(path, picture, error)) {
    message = prefix + error.text + "\n";
    return false;
  }
  static kaLevelReport report;  // large: kept out of the stack
  checkLevel(picture, report);
  message.clear();
  const int lines = report.count < MAX_LEVEL_PROBLEMS ? report.count : MAX_LEVEL_PROBLEMS;
  for (int i = 0; i < lines; ++i) message += prefix + report.problems[i].text + "\n";
  if (report.count > 0) return false;
  levelDataFromPicture(picture, out);
  return true;
}
