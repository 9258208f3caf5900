// Tank movement along the grid, track marks, tank drawing, the respawn mark and the player.
//
// Index
//   Free directions (map, band, other objects)
//   The move
//   Track marks
//   Drawing
//   Respawn mark and the player's step
#include "game/world/tank.h"

#include <cassert>
#include <cmath>

#include "app/input.h"
#include "app/main_loop.h"
#include "app/platform/keycodes.h"
#include "game/world/assets.h"
#include "game/world/level_map.h"
#include "game/world/play_state.h"
#include "game/world/play_step.h"
#include "gfx/batch.h"

// ---------------------------------------------------------------------------------------------
// Free directions (map, band, other objects)
// ---------------------------------------------------------------------------------------------
namespace {

// Moves tanks over a cell grid, stops them at walls, band edges and other objects, and draws them
// with the marks they leave. Each step, updatePlayer either hands the arrow keys to moveTank or,
// while the player is out, waits for its return time. moveTank takes the free directions from the
// map and the band, lets nearby objects close more of them, and only then changes position and
// facing. Positions are tank centres, and the last cell kept in each tank decides when tracks are
// laid.
struct FreeDirections {
  bool left, right, up, down;
};

// A tank at (10, 10) is stopped on its right by an object at (12, 10), since 2 < 2.01, but not by
// one at (12, 12), whose offset across the move is not below 1.99.
constexpr float TANK_CONTACT = 2.01f;  // centre distance along the move that blocks
constexpr float TANK_OVERLAP = 1.99f;  // centre offset across the move that still blocks

bool cellsOpen(int xa, int ya, int xb, int yb) {
  return cellCode(xa, ya) == CELL_EMPTY && cellCode(xb, yb) == CELL_EMPTY;
}

FreeDirections freeOnMap(int cx, int cy) {
  FreeDirections free;
  // A tank centred on (10, 10) covers cells 9 and 10 on both axes, so left needs column 8 open in
  // rows 9 and 10, and right needs column 11.
  free.left = cellsOpen(cx - 2, cy - 1, cx - 2, cy);
  free.right = cellsOpen(cx + 1, cy - 1, cx + 1, cy);
  free.down = cellsOpen(cx - 1, cy - 2, cx, cy - 2);
  free.up = cellsOpen(cx - 1, cy + 1, cx, cy + 1);
  if (cy > roundHalfAway(gBandTop)) free.up = false;
  // With the band bottom at 10, a tank at row 12 may still go down; once its centre rounds to 11
  // it is blocked and slides to rest at 11, its lower edge on the band's.
  if (cy < roundHalfAway(gBandBottom) + 2) free.down = false;
  return free;
}

bool blocksTanks(const kaGameObject* o) {
  return o->kind == KIND_TANK || o->kind == KIND_FLAG || o->kind == KIND_GEN;
}

void blockByObjects(const kaTank* tank, FreeDirections& free) {
  float x0 = tank->x, y0 = tank->y;
  for (int i = 0; i < gObjects.count; ++i) {
    const kaGameObject* o = gObjects[i];
    if (o == tank || !blocksTanks(o)) continue;
    bool level = std::fabs(y0 - o->y) < TANK_OVERLAP;
    bool column = std::fabs(x0 - o->x) < TANK_OVERLAP;
    // Only the side the object lies on is closed, so tanks that already overlap can still drive
    // apart.
    if (level && x0 - o->x > 0 && x0 - o->x < TANK_CONTACT) free.left = false;
    if (level && o->x - x0 > 0 && o->x - x0 < TANK_CONTACT) free.right = false;
    if (column && y0 - o->y > 0 && y0 - o->y < TANK_CONTACT) free.down = false;
    if (column && o->y - y0 > 0 && o->y - y0 < TANK_CONTACT) free.up = false;
  }
}

// -------------------------------------------------------------------------------------------
// Track marks
// -------------------------------------------------------------------------------------------
constexpr float TRACK_ALPHA = 0.8f;
constexpr float TRACK_RATE = 0.3f;  // fades over about 3.3 s
constexpr int32_t TRACK_LAYER = -1;

void spawnTrackMark(const zoTexCell& cell, float px, float py) {
  // Start and end share position and size, so the mark stays put and only its alpha runs down to
  // 0.
  spawnEffect(cell, px, py, 1.0f, 1.0f, TRACK_ALPHA, px, py, 1.0f, 1.0f, 0.0f, TRACK_RATE,
              TRACK_LAYER);
}

void leaveTrackMarks(kaTank* tank, int cx, int cy) {
  // A pair is laid once per change of rounded position, one mark for each side of the tank.
  if (tank->lastCellX != cx) {
    spawnTrackMark(gCellTrackH, cx, cy - 0.5f);
    spawnTrackMark(gCellTrackH, cx, cy + 0.5f);
  }
  if (tank->lastCellY != cy) {
    spawnTrackMark(gCellTrackV, cx - 0.5f, cy);
    spawnTrackMark(gCellTrackV, cx + 0.5f, cy);
  }
  tank->lastCellX = cx;
  tank->lastCellY = cy;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The move: horizontal requests first; a blocked tank slides up to its grid line and stops.
// ---------------------------------------------------------------------------------------------
bool moveTank(kaTank* tank, float step, bool left, bool right, bool up, bool down) {
  const float x0 = tank->x, y0 = tank->y;
  const int cx = roundHalfAway(x0), cy = roundHalfAway(y0);
  // Only the next cell is tested: from 9.5, which rounds to 10, a step left beyond 0.5 would enter
  // a column not looked at.
  FreeDirections free = freeOnMap(cx, cy);
  blockByObjects(tank, free);

  float xw = x0;
  int ex = 0, ey = 0;
  if (left) {
    float xt = x0 - step;
    if (free.left) {
      tank->x = xt;
      // Snapping to the row keeps the tank within the two cells that were tested.
      tank->y = cy;
      ex = -1;
      xw = xt;
    } else {
      tank->faceX = -1;
      tank->faceY = 0;
      // Blocked at cx = 10 with a step of 0.128, 10.3 goes to 10.172, 10.044 and then exactly 10;
      // that last step leaves ex at 0, so a vertical request can act at once.
      if (xt >= cx) {
        tank->x = xt;
        ex = -1;
        xw = xt;
      } else {
        tank->x = cx;
        xw = cx;
      }
    }
  }
  if (right) {
    // Starts from the result of the left move, so both keys held in the open cancel out and leave
    // the tank facing right.
    float xt = xw + step;
    if (free.right) {
      tank->x = xt;
      tank->y = cy;
      ex = 1;
    } else {
      tank->faceX = 1;
      tank->faceY = 0;
      if (xt <= cx) {
        tank->x = xt;
        ex = 1;
      } else {
        tank->x = cx;
      }
    }
  }
  // While ex is 0 no horizontal branch has touched y, so y0 is still the current height.
  if (down && ex == 0) {
    float yt = y0 - step;
    if (free.down) {
      tank->y = yt;
      tank->x = cx;
      ey = -1;
    } else {
      tank->faceX = 0;
      tank->faceY = -1;
      if (yt >= cy) {
        tank->y = yt;
        ey = -1;
      } else {
        tank->y = cy;
      }
    }
  }
  if (up && ex == 0) {
    float yt = tank->y + step;
    if (free.up) {
      tank->y = yt;
      tank->x = cx;
      ey = 1;
    } else {
      tank->faceX = 0;
      tank->faceY = 1;
      if (yt <= cy) {
        tank->y = yt;
        ey = 1;
      } else {
        tank->y = cy;
      }
    }
  }
  // A tank that did not move keeps the facing set by a blocked branch, so it can turn towards a
  // wall.
  if (ex != 0 || ey != 0) {
    tank->faceX = ex;
    tank->faceY = ey;
  }

  // The cell is the one from before the move, so tracks appear where the tank was, not ahead of
  // it.
  leaveTrackMarks(tank, cx, cy);
  return std::fabs(tank->x - x0) < 0.001f && std::fabs(tank->y - y0) < 0.001f;
}

// ---------------------------------------------------------------------------------------------
// Drawing: the sheet's art faces right; other facings mirror and rotate it.
// ---------------------------------------------------------------------------------------------
void kaTank::draw() {
  if (active == 0) return;
  batchPushTransform();
  batchTranslate(x, y);
  if (faceX == -1) batchScale(-1.0f, 1.0f);
  if (faceY == 1) batchRotateDegrees(90.0f);
  if (faceY == -1) {
    // The transform called last acts on the art first: it is flipped to face left, then the
    // quarter turn points it down.
    batchRotateDegrees(90.0f);
    batchScale(-1.0f, 1.0f);
  }
  batchTexturing(true);
  batchColor(1.0f, 1.0f, 1.0f, 1.0f);
  drawCellQuad(-width / 2, -height / 2, width / 2, height / 2, cell);
  batchColor(1.0f, 0.0f, 1.0f, 1.0f);
  batchPoint(0.0f, 0.0f);
  // Restores the transform only; the magenta colour and texturing stay current for whatever is
  // drawn next.
  batchPopTransform();
}

// ---------------------------------------------------------------------------------------------
// Respawn mark and the player's step
// ---------------------------------------------------------------------------------------------
float returnRowY(float rowAboveStage) {
  return gStage * STAGE_ROWS + rowAboveStage;
}

void spawnRespawnMark(float x, float y) {
  // The mark shrinks from 5 to 2.5 units while its alpha rises from 0.2 to 0.9.
  spawnEffect(gCellSpark, x, y, 5.0f, 5.0f, 0.2f, x, y, 2.5f, 2.5f, 0.9f, 4.0f, 0);
}

namespace {

void waitForPlayerReturn(kaTank* player) {
  float returnY = returnRowY(PLAYER_RETURN_ROW);
  // For a return at 5000 the mark appears in the first step after 4800, and the flag stops later
  // steps from adding another.
  if (player->respawnMs < gTimeMs + RESPAWN_MARK_LEAD_MS && player->spawnMarkShown == 0) {
    spawnRespawnMark(player->spawnX, returnY);
    player->spawnMarkShown = 1;
  }
  if (player->respawnMs < gTimeMs) {
    // Written directly, not placed, so the first move leaves marks at the return point.
    player->active = 1;
    player->x = player->spawnX;
    player->y = returnY;
    player->faceX = 0;
    player->faceY = 1;
  }
}

}  // namespace

void updatePlayer() {
  assert(gPlayer && "updatePlayer: the player tank is created at setup");
  bool left = isKeyDown(VK_LEFT);
  bool right = isKeyDown(VK_RIGHT);
  bool up = isKeyDown(VK_UP);
  bool down = isKeyDown(VK_DOWN);
  if (gPlayer->active == 1) {
    // A 16 ms step moves the player 0.128 units.
    moveTank(gPlayer, playStepMs() * PLAYER_SPEED, left, right, up, down);
  } else {
    waitForPlayerReturn(gPlayer);
  }
}
