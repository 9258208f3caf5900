// Game objects, their lists, effect sprites and the textured-quad primitive.
//
// Index
//   Rounding
//   Base object and the tank's construction
//   Object lists
//   Placement and drawing
//   Effect sprites
#include "game/world/objects.h"

#include <cassert>
#include <cmath>

#include "app/main_loop.h"
#include "game/world/assets.h"
#include "gfx/batch.h"

// Holds the object lists, deletes what leaves them, and moves and draws what they contain. An
// object enters through append and leaves through removeAt, which the bulk removals and the sprite
// animation also use. Since removal reorders a list, loops that remove must look at the same index
// again. Effects are built by spawnEffect, advanced by animateSprites once per frame, and deleted
// there when their progress runs out.
kaObjectList gObjects;
kaObjectList gEffects;
kaObjectList gTitleSprites;

// These handles own nothing; the list that holds an object deletes it, so a handle must be cleared
// when its object goes.
kaTank* gPlayer = nullptr;
kaTank* gEnemies[ENEMY_COUNT] = {nullptr, nullptr, nullptr};
kaFlag* gFlag = nullptr;

// ---------------------------------------------------------------------------------------------
// Rounding
// ---------------------------------------------------------------------------------------------
int roundHalfAway(float value) {
  return static_cast<int>(std::lround(value));
}

// ---------------------------------------------------------------------------------------------
// Base object and the tank's construction
// ---------------------------------------------------------------------------------------------
void kaGameObject::draw() {
  batchTexturing(true);
  batchColor(1.0f, 1.0f, 1.0f, alpha);
  // x and y are the centre, so half the size goes to each side: x = 12 with width 2 spans 11 to
  // 13.
  drawCellQuad(x - width / 2, y - height / 2, x + width / 2, y + height / 2, cell);
}

void kaGameObject::fire() {}

void kaGameObject::hit() {
  // Only marks the object. It stays in its list until removeDead runs, so a hit in the middle of a
  // loop shifts no indexes.
  alive = 0;
}

kaTank::kaTank() {
  cell = gCellPlayerTank;
  faceX = 1;
  faceY = 0;
  respawnMs = 0;
  spawnX = 15.0f;
  spawnMarkShown = 0;
  width = 2.0f;
  height = 2.0f;
  setPosition(this, 0.0f, 0.0f);
  kind = KIND_TANK;
}

// ---------------------------------------------------------------------------------------------
// Object lists
// ---------------------------------------------------------------------------------------------
void kaObjectList::append(kaGameObject* object) {
  assert(object && "kaObjectList::append: null object");
  if (count < MAX_OBJECTS) {
    // With 4096 entries held, this branch is skipped and the object is deleted below. The caller
    // gets no result, so its pointer may be dangling after the call.
    items[count++] = object;
    return;
  }
  // Nothing refers to a refused object, so keeping it would only leak it.
  delete object;
}

void kaObjectList::removeAt(int i) {
  assert(i >= 0 && i < count && "kaObjectList::removeAt: index outside the list");
  delete items[i];
  // For the last entry this copies the slot onto itself, and the next line clears it. Otherwise
  // the order changes: removing index 0 of A, B, C leaves C, B.
  items[i] = items[count - 1];
  items[count - 1] = nullptr;
  --count;
}

void removeDead(kaObjectList& list) {
  for (int i = 0; i < list.count;) {
    if (list[i]->alive == 0) {
      // i stays put, because the former last entry now sits in this slot and has not been checked
      // yet.
      list.removeAt(i);
    } else {
      ++i;
    }
  }
}

void removeKind(kaObjectList& list, int32_t kind) {
  for (int i = 0; i < list.count;) {
    if (list[i]->kind == kind) {
      // The global handles are not reset here, so this suits kinds that none of them points to,
      // such as bullets.
      list.removeAt(i);
    } else {
      ++i;
    }
  }
}

void destroyAllObjects() {
  while (gObjects.count > 0) gObjects.removeAt(0);
  // The loop has deleted the objects, so the handles are cleared to keep them from dangling.
  gPlayer = nullptr;
  gEnemies[0] = gEnemies[1] = gEnemies[2] = nullptr;
  gFlag = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Placement and drawing
// ---------------------------------------------------------------------------------------------
void setPosition(kaTank* tank, float x, float y) {
  assert(tank && "setPosition: null tank");
  tank->x = x;
  tank->y = y;
  // The remembered cell follows the jump, so the placement itself does not look like a move
  // between cells; x = 12.5 is remembered as 13.
  tank->lastCellX = roundHalfAway(x);
  tank->lastCellY = roundHalfAway(y);
  tank->nextFireMs = 0;
  tank->lastTurnMs = 0;
}

void drawCellQuad(float x0, float y0, float x1, float y1, unsigned int texture, float u0, float v0,
                  float u1, float v1) {
  batchTexturing(true);
  batchBindTexture(texture);
  // The inset keeps linear filtering from picking up texels of the neighbouring sheet cell.
  float du = (u1 - u0) * 0.008f;
  float dv = (v1 - v0) * 0.008f;
  // For u from 0 to 0.25 the inset is 0.002, giving 0.002 to 0.248. If u1 is below u0, du turns
  // negative and the inset still points inward.
  batchQuad(x0, y0, x1, y1, u0 + du, v0 + dv, u1 - du, v1 - dv);
}

void drawCellQuad(float x0, float y0, float x1, float y1, const zoTexCell& cell) {
  drawCellQuad(x0, y0, x1, y1, cell.texture, cell.u0, cell.v0, cell.u1, cell.v1);
}

// ---------------------------------------------------------------------------------------------
// Effect sprites
// ---------------------------------------------------------------------------------------------
void spawnEffect(const zoTexCell& cell, float x, float y, float w, float h, float a, float x1,
                 float y1, float w1, float h1, float a1, float rate, int32_t layer) {
  kaSprite* sprite = new kaSprite;
  sprite->cell = cell;
  // The start values are kept apart because the current ones change every frame, while stepSprite
  // needs the full start-to-end distance.
  sprite->x = sprite->startX = x;
  sprite->y = sprite->startY = y;
  sprite->width = sprite->startWidth = w;
  sprite->height = sprite->startHeight = h;
  sprite->alpha = sprite->startAlpha = a;
  sprite->endX = x1;
  sprite->endY = y1;
  sprite->endWidth = w1;
  sprite->endHeight = h1;
  sprite->endAlpha = a1;
  sprite->rate = rate;
  sprite->progress = 0.0f;
  sprite->kind = KIND_SPRITE;
  // Any layer of zero or above is stored as 0; negative ones keep their value.
  sprite->layer = layer < 0 ? layer : 0;
  // This comes last because a full list deletes the sprite at once.
  gEffects.append(sprite);
}

namespace {

void stepSprite(kaSprite* s, float step) {
  // Steps add up linearly: from 10 to 20, a step of 0.25 adds 2.5, and four of them reach the end.
  s->x += (s->endX - s->startX) * step;
  s->y += (s->endY - s->startY) * step;
  s->width += (s->endWidth - s->startWidth) * step;
  s->height += (s->endHeight - s->startHeight) * step;
  s->alpha += (s->endAlpha - s->startAlpha) * step;
}

}  // namespace

void animateSprites(kaObjectList& list) {
  float dt = gFrameMs * 0.001f;
  for (int i = 0; i < list.count;) {
    assert(list[i]->kind == KIND_SPRITE && "animateSprites: a list of sprites only");
    kaSprite* sprite = static_cast<kaSprite*>(list[i]);
    // A rate of 2 with a 16 ms frame gives a step of 0.032, so the effect lasts about half a
    // second.
    float step = sprite->rate * dt;
    sprite->progress += step;
    if (sprite->progress > 1.0f) {
      // Removed before stepSprite, so the step that would overshoot the end values is not applied.
      list.removeAt(i);
      continue;
    }
    stepSprite(sprite, step);
    ++i;
  }
}
