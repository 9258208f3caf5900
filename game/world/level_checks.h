// The checks that keep a player's level playable: one line a problem, naming the cell or the
// stage. The game refuses a level with any; the editor lists them and still saves. Cells are
// named as an image editor names the picture's pixels: x from the left, y from the top.
#pragma once

#include <string>

#include "game/world/player_level.h"

constexpr int LEVEL_STAGES = 3;
constexpr int STAGE_BAND_ROWS = 24;      // rows in play at a time
constexpr int GENERATORS_PER_STAGE = 2;  // destroyed to clear a stage
constexpr int MAX_LEVEL_PROBLEMS = 32;   // more are counted in the last line
constexpr int PROBLEM_HISTORY = 8;       // generator kills a problem can name

// Map row y as an image editor counts the picture's rows: from the top, 0 to 63.
inline int pictureRowOf(int mapY) {
  return MAP_ROWS - 1 - mapY;
}

// The field's side strips: columns the map never draws, so a player never sees what is there.
constexpr int SIDE_STRIP_LEFT_END = 2;      // columns 0 and 1
constexpr int SIDE_STRIP_RIGHT_START = 28;  // columns 28 to 31
inline bool inSideStrip(int x) {
  return x < SIDE_STRIP_LEFT_END || x >= SIDE_STRIP_RIGHT_START;
}
// A cell some shot can strike in some stage (bullets strike only inside the columns and rows
// they fly in); a brick anywhere else stands for good.
bool shotCanStrike(int x, int y);

enum kaProblemKind {
  PROBLEM_SIDE_STRIP_OPEN,   // cells (x, y) to (x, y2) under a side strip are open
  PROBLEM_SIDE_STRIP_BRICK,  // ... are bricks a shot can break
  PROBLEM_STAGE_STUCK,       // stage cannot be cleared after the kills in history
  PROBLEM_SCROLL_SWEEPS,     // the scroll into stage destroys the generator at (x, y)
  PROBLEM_START_PLACE,       // cell (x, y) where something starts in stage is not open
  PROBLEM_CUT_OFF,           // the tank can be left at (x, y) in stage, cut off from its return
  PROBLEM_TOO_MANY,          // the last line of a flood
};

// One generator destroyed on the way to a problem: by the player in a stage (0 to 2).
struct kaGeneratorKill {
  int x, y;  // map cell, y from the bottom
  int stage;
};

struct kaLevelProblem {
  char text[320];
  kaProblemKind kind;
  int stage;         // 0 to 2, where the problem shows
  int x, y, y2;      // map cells (y from the bottom): the cell or run, the swept generator
  int historyCount;  // the kills that lead there, in order
  kaGeneratorKill history[PROBLEM_HISTORY];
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

// How a player's bullet can reach a generator centred on the corner (x, y) in a stage: surely
// (the whole generator inside the stage's rows and columns), maybe (a shot from the band's edge
// can touch it), or not at all.
enum kaReach { REACH_NONE, REACH_MAYBE, REACH_SURE };
kaReach generatorReach(int x, int y, int stage);
// Whether the stage scroll from stage to stage + 1 destroys a generator standing at (x, y): it
// falls below the new band's bottom row, or stands in the rising flag's way.
bool scrollSweeps(int x, int y, int stage);

// Runs every check on the picture: the side strips block for good; every stage can be cleared
// whichever generators the player destroys first (counting those the tank can drive up to, which
// steel may wall off), no stage scroll destroys a generator (it would count it for the player,
// or take one the next stage needs), and no scroll leaves the tank cut off from the rest of the
// next stage; the cells the tanks and the flag take when the level starts and when each stage
// begins are open.
void checkLevel(const kaLevelPicture& picture, kaLevelReport& report);

// Reads a player's level file for play: true with the level set up in out, or false with the
// lines to print, each "PROGRAM: PATH: reason" (the reader's reason, or every failed check).
bool readPlayableLevel(const char* program, const char* path, kaLevelData& out,
                       std::string& message);
// The name a level file goes by: its path without the folders.
const char* levelFileName(const char* path);
// The same as readPlayableLevel for a level file's bytes (a level a demo carries), named in the
// lines as NAME.
bool decodePlayableLevel(const char* program, const char* name, const uint8_t* bytes, size_t size,
                         kaLevelData& out, std::string& message);
