// The checks that keep a player's level playable and safe. Each problem is one line naming the
// cell or the stage; the game refuses a level with any, the editor shows them and still saves.
#pragma once

#include <string>

#include "game/world/player_level.h"

constexpr int LEVEL_STAGES = 3;
constexpr int STAGE_BAND_ROWS = 24;      // rows in play at a time
constexpr int GENERATORS_PER_STAGE = 2;  // destroyed to clear a stage
constexpr int MAX_LEVEL_PROBLEMS = 32;   // more are counted in the last line

struct kaLevelProblem {
  char text[112];
};

// The problems, in the order found; count is MAX_LEVEL_PROBLEMS + 1 when there were more than
// fit, and then the last line says how many are not listed ("and 7 more problems").
struct kaLevelReport {
  int count = 0;
  int found = 0;  // every problem, listed or not
  kaLevelProblem problems[MAX_LEVEL_PROBLEMS];
};

// The first row of a stage's band: 2, 14, 26.
int stageBandBottom(int stage);

// Runs every check on the picture: the outer columns block from row 0 to row 63 (tanks and
// bullets rely on it never to address a cell outside the map); every stage has two generators
// within its band that the stages before it did not need; the cells the tanks and the flag take
// when the level starts and when each stage begins are open.
void checkLevel(const kaLevelPicture& picture, kaLevelReport& report);

// Reads a player's level file for play: true with the level set up in out, or false with the
// lines to print, each "PROGRAM: PATH: reason" (the reader's reason, or every failed check).
bool readPlayableLevel(const char* program, const char* path, kaLevelData& out,
                       std::string& message);
