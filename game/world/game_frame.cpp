// The game's frame: the rendering state, the menu squares, the timed play states, the play-field
// update with the stage scroll, and the drawing of the field.
//
// Index
//   Field view and constants
//   Menu squares
//   Timed play states        updateFlow
//   Play-field update        updatePlayfield and the stage scroll
//   Drawing                  grid lines, curtains, reserve tanks, the field
//   The frame                renderFrame
//   Resize                   onGameResize
#include "game/world/game_frame.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>

#include "app/main_loop.h"
#include "app/window.h"
#include "game/world/assets.h"
#include "game/world/bullet.h"
#include "game/world/enemy.h"
#include "game/world/level_map.h"
#include "game/world/objects.h"
#include "game/world/play_state.h"
#include "game/world/play_step.h"
#include "game/world/random.h"
#include "game/world/still_layers.h"
#include "game/world/tank.h"
#include "gfx/batch.h"

// ---------------------------------------------------------------------------------------------
// Field view and constants
// ---------------------------------------------------------------------------------------------
float gViewLeft = 0.0f;
float gViewRight = 0.0f;
uint32_t gNextTitleSpriteMs = 0;

constexpr float FLOW_RATE = 0.0005f;  // timed states and the scroll last 2000 ms
constexpr float VIEW_BOTTOM = 2.0f;   // the view shows 26 rows, 2 to 28 at stage 0
constexpr float VIEW_TOP = 28.0f;
constexpr float INTRO_DROP = 24.0f;  // the field rises this far during the intro
constexpr uint32_t TITLE_SPRITE_INTERVAL_MS = 50;
constexpr float FLAG_RISE_END = 0.8f;  // share of the scroll over which the flag rises
constexpr float FLAG_NEAR = 3.0f;      // what stands this close to the rising flag is hit

namespace {

// ---------------------------------------------------------------------------------------------
// Menu squares: untextured, growing and fading over one second where they appear.
// ---------------------------------------------------------------------------------------------
void spawnTitleSprite() {
  // Before the first landscape resize the view has no width; the square then sits at its left
  // edge, and the three draws still happen so that the random sequence stays the same.
  const int width = static_cast<int>(gViewRight - gViewLeft);
  const int rx = gameRandom();
  const float x = gViewLeft + static_cast<float>(width > 0 ? rx % width : 0);
  const float y = static_cast<float>(gameRandom() % 32);
  const float size = static_cast<float>(gameRandom() % 30) * 0.1f + 1.5f;

  kaSprite* square = new kaSprite;
  square->x = square->startX = square->endX = x;
  square->y = square->startY = square->endY = y;
  square->width = square->height = square->startWidth = square->startHeight = size;
  square->endWidth = square->endHeight = size * 2.0f;
  square->alpha = square->startAlpha = 1.0f;
  square->endAlpha = 0.0f;
  square->rate = 1.0f;
  gTitleSprites.append(square);
}

// ---------------------------------------------------------------------------------------------
// Timed play states: intro, level complete and game over each last 2000 ms.
// ---------------------------------------------------------------------------------------------
bool advanceStateProgress() {
  gStateProgress += static_cast<float>(gFrameMs) * FLOW_RATE;
  return gStateProgress > 1.0f;
}

}  // namespace

void updateFlow() {
  switch (gPlayState) {
    case STATE_INTRO:
      if (advanceStateProgress()) setPlayState(STATE_PLAYING);
      break;
    case STATE_PLAYING:
      updatePlayfield();
      break;
    case STATE_LEVEL_DONE:
      if (!advanceStateProgress()) break;
      setScreen(SCREEN_MENU);
      if (gLevel <= 1 && !customLevelSet()) {
        gLevel += 1;
        showFlowPanel(FLOW_PANEL_LEVEL_DONE);
      } else {
        showFlowPanel(FLOW_PANEL_WIN);
      }
      break;
    case STATE_GAME_OVER:
      if (!advanceStateProgress()) break;
      setScreen(SCREEN_MENU);
      showFlowPanel(FLOW_PANEL_GAME_OVER);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Play-field update and the stage scroll
// ---------------------------------------------------------------------------------------------

namespace {

// Hits what falls behind the rising band and what stands in the path of the rising flag.
void hitObjectsInScrollPath() {
  for (int i = 0; i < gObjects.count; ++i) {
    kaGameObject* object = gObjects[i];
    if (object->alive == 0 || object == gFlag) continue;
    if (gBandBottom + 1.0f > object->y) object->hit();
    if (std::fabs(object->x - gFlag->x) < FLAG_NEAR && std::fabs(object->y - gFlag->y) < FLAG_NEAR)
      object->hit();
  }
}

// The flag rises over the first 80 % of the scroll, clearing its way; then it stands in a U of
// intact bricks, open at the bottom, which is written again until the scroll ends.
void moveFlagWithScroll(float progress) {
  if (progress < FLAG_RISE_END) {
    gFlag->y = (gStage - 1) * STAGE_ROWS + 3.0f + progress * 15.0f;
    const int fx = roundHalfAway(gFlag->x);
    const int fy = roundHalfAway(gFlag->y);
    setCell(fx, fy + 1, CELL_EMPTY);
    setCell(fx - 1, fy + 1, CELL_EMPTY);
    return;
  }
  gFlag->y = gStage * STAGE_ROWS + 3.0f;
  const int fx = roundHalfAway(gFlag->x);
  const int fy = roundHalfAway(gFlag->y);
  const int wall[8][2] = {{fx - 1, fy + 1}, {fx, fy + 1},     {fx + 1, fy - 1}, {fx + 1, fy},
                          {fx + 1, fy + 1}, {fx - 2, fy - 1}, {fx - 2, fy},     {fx - 2, fy + 1}};
  for (const auto& cell : wall) setCell(cell[0], cell[1], CELL_INTACT_BRICK);
}

void updateStageScroll() {
  const float progress = gScrollProgress;
  gBandBottom = (gStage - 1 + progress) * STAGE_ROWS + 2.0f;
  gBandTop = gStage * STAGE_ROWS + 26.0f;
  hitObjectsInScrollPath();
  moveFlagWithScroll(progress);
}

}  // namespace

void updatePlayfield() {
  if (gScreen != SCREEN_FIELD) return;
  removeDead(gObjects);
  if (gScrolling) updateStageScroll();
  updatePlayer();
  for (kaTank* enemy : gEnemies) updateEnemy(enemy);
  updateBullets();
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------
void drawGridLines() {
  batchColor(1.0f, 1.0f, 1.0f, 0.67f);
  batchLineWidth(1.0f);
  for (int i = 0; i <= 30; ++i) {
    const float even = static_cast<float>(2 * i);
    const float odd = even + 1.0f;
    const float column = static_cast<float>(i);
    batchLine(30.0f, even, 0.0f, even);
    batchLine(30.0f, odd, 0.0f, odd);
    batchLine(column, 60.0f, column, 0.0f);
  }
  batchColor(1.0f, 1.0f, 1.0f, 1.0f);
}

namespace {

void drawSprites(const kaObjectList& list, bool below) {
  for (int i = 0; i < list.count; ++i)
    if ((list[i]->layer < 0) == below) list[i]->draw();
}

// Two brown curtains that open from the middle of the field to the edges of the view.
void drawCurtains(float t) {
  const float left = t * gViewLeft + (1.0f - t) * 15.0f;
  const float right = t * gViewRight + (1.0f - t) * 13.0f;
  batchTexturing(false);
  batchColor(0.4f, 0.25f, 0.1f, 1.0f);
  batchPlainQuad(-128.0f, -128.0f, left, 128.0f);
  batchPlainQuad(128.0f, -128.0f, right, 128.0f);
  batchTexturing(true);
}

// The reserve tanks stack down from the top of the view, turned half a turn.
void drawReserveTanks() {
  for (int i = 0; i < gLives; ++i) {
    const float top = 28.0f - 2.0f * i;
    batchColor(1.0f, 1.0f, 1.0f, 1.0f);
    drawCellQuad(32.0f, top, 30.0f, top - 2.0f, gCellPlayerTank);
  }
}

void advanceScroll() {
  if (!gScrolling) return;
  gScrollProgress += static_cast<float>(playStepMs()) * FLOW_RATE;
  if (gScrollProgress > 1.0f) {
    gScrollProgress = 1.0f;
    gScrolling = 0;
  }
}

void placeCamera() {
  const float stageOffset = gScrolling ? gStage - 1 + gScrollProgress : gStage;
  flushBatch();
  glTranslatef(0.0f, -STAGE_ROWS * stageOffset, 0.0f);
  if (gPlayState == STATE_INTRO) glTranslatef(0.0f, -INTRO_DROP * (1.0f - gStateProgress), 0.0f);
}

// Background, grid lines, ground overlays and blocks: what changes only with the map, the camera
// and the window.
void drawStillLayers() {
  batchColor(1.0f, 1.0f, 1.0f, 1.0f);
  drawCellQuad(-64.0f, 0.0f, 64.0f, 64.0f, gTexMarble, -2.0f, 0.0f, 2.0f, 2.0f);
  drawGridLines();
  batchColor(1.0f, 1.0f, 1.0f, 1.0f);
  drawCellQuad(0.0f, 0.0f, 32.0f, 32.0f, gTexLevel0, 0.0f, 0.0f, 1.0f, 1.0f);
  drawCellQuad(0.0f, 32.0f, 32.0f, 64.0f, gTexLevel1, 0.0f, 0.0f, 1.0f, 1.0f);

  flushBatch();
  glEnable(GL_DEPTH_TEST);
  batchPointSize(6.0f);
  batchColor(1.0f, 1.0f, 1.0f, 1.0f);
  drawMap();
}

void drawPlayfield() {
  flushBatch();
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  advanceScroll();
  placeCamera();

  settleFrameClear(stillLayersCoverWindow());
  showStillLayers(drawStillLayers);
  drawSprites(gEffects, true);
  for (int i = 0; i < gObjects.count; ++i) gObjects[i]->draw();
  drawSprites(gEffects, false);

  batchColor(1.0f, 1.0f, 1.0f, 1.0f);
  batchTexturing(true);
  if (gPlayState == STATE_INTRO) drawCurtains(gStateProgress);

  flushBatch();
  glLoadIdentity();
  drawReserveTanks();
}

// ---------------------------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------------------------
void setRenderingState() {
  // The depth test always passes: the drawing order alone decides what covers what. The window
  // has no depth buffer, so there is none to clear either.
  flushBatch();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_ALPHA_TEST);
  batchTextureMode(TEXTURE_MODULATE);
}

}  // namespace

void renderFrame() {
  setRenderingState();
  if (gScreen != SCREEN_FIELD && gTimeMs > gNextTitleSpriteMs) {
    spawnTitleSprite();
    gNextTitleSpriteMs = gTimeMs + TITLE_SPRITE_INTERVAL_MS;
  }
  animateSprites(gScreen == SCREEN_FIELD ? gEffects : gTitleSprites);

  if (gScreen == SCREEN_MENU) {
    settleFrameClear(false);
    for (int i = 0; i < gTitleSprites.count; ++i) gTitleSprites[i]->draw();
  } else if (gScreen == SCREEN_FIELD) {
    updateFlow();
    drawPlayfield();
  }
}

// ---------------------------------------------------------------------------------------------
// Resize: the view shows rows 2 to 28 and columns 2 to 28, widened equally on both sides for a
// landscape window. A portrait window is made square instead.
// ---------------------------------------------------------------------------------------------
void onGameResize(int width, int height) {
  if (width < height) {
    setWindowSize(height, height);
    return;
  }
  // A minimised window reports a height of 0: keep the view it had.
  if (height == 0) return;
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const float extra = (aspect - 1.0f) * 26.0f * 0.5f;
  flushBatch();
  gViewLeft = 2.0f - extra;
  gViewRight = 28.0f + extra;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(gViewLeft, gViewRight, VIEW_BOTTOM, VIEW_TOP, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
}
