// Game objects, their three lists, effect sprites and the textured-quad primitive.
//
// Index
//   Kinds and capacities
//   kaGameObject and its five subclasses
//   kaObjectList and the global lists and handles
//   Placement, drawing, effects
#pragma once

#include <cstdint>

#include "gfx/texture.h"

// ---------------------------------------------------------------------------------------------
// Kinds and capacities
// ---------------------------------------------------------------------------------------------
constexpr int MAX_OBJECTS = 4096;  // entries per object list
constexpr int ENEMY_COUNT = 3;

constexpr int32_t KIND_SPRITE = 0;
constexpr int32_t KIND_TANK = 1;
constexpr int32_t KIND_BULLET = 3;
constexpr int32_t KIND_FLAG = 5;
constexpr int32_t KIND_GEN = 7;

// Nearest integer with halves away from zero (2.5 -> 3, -2.5 -> -3).
int roundHalfAway(float value);

// ---------------------------------------------------------------------------------------------
// kaGameObject: everything on the play field. Objects are created with new and owned by the
// list that holds them; they are always destroyed through a base pointer.
// ---------------------------------------------------------------------------------------------
class kaGameObject {
 public:
  kaGameObject() = default;
  kaGameObject(const kaGameObject&) = delete;
  kaGameObject& operator=(const kaGameObject&) = delete;

  virtual void draw();  // textured rectangle of width x height around (x, y) with alpha
  virtual void fire();  // nothing by default
  virtual void hit();   // alive = 0 by default
  virtual ~kaGameObject() = default;

  float x = 0, y = 0;
  int32_t moveX = 0, moveY = 0;
  int32_t faceX = 0, faceY = 0;
  float alpha = 1.0f;
  float width = 1.0f, height = 1.0f;
  int32_t kind = KIND_SPRITE;
  int32_t layer = 0;  // effect sprites: negative = beneath the objects
  zoTexCell cell = {0, 0.0f, 0.0f, 1.0f, 1.0f};
  int32_t health = 1;
  int32_t alive = 1;   // 0: removed and destroyed at the start of the next update
  int32_t active = 1;  // tanks: 0 while waiting to respawn
};

class kaSprite : public kaGameObject {
 public:
  float startX = 0, startY = 0, startWidth = 0, startHeight = 0, startAlpha = 0;
  float endX = 0, endY = 0, endWidth = 0, endHeight = 0, endAlpha = 0;
  float rate = 0;      // progress per second
  float progress = 0;  // 0 at creation; removed once above 1
};

class kaTank : public kaGameObject {
 public:
  kaTank();
  void draw() override;
  void fire() override;
  void hit() override;

  int32_t enemyType = 0;
  int32_t isEnemy = 0;
  int32_t lastCellX = 0, lastCellY = 0;
  uint32_t nextFireMs = 0, lastTurnMs = 0, respawnMs = 0;
  float spawnX = 15.0f;
  int32_t spawnMarkShown = 0;
};

class kaBullet : public kaGameObject {
 public:
  void draw() override;
  kaTank* owner = nullptr;  // one of the permanent tanks; not owned
};

class kaFlag : public kaGameObject {
 public:
  void hit() override;
};

class kaGen : public kaGameObject {
 public:
  void hit() override;
};

// ---------------------------------------------------------------------------------------------
// kaObjectList: fixed capacity, owns what it holds, removal moves the last entry into the gap.
// ---------------------------------------------------------------------------------------------
class kaObjectList {
 public:
  // Stores the object at the end; a full list refuses it and destroys it at once.
  void append(kaGameObject* object);
  // Destroys the object at index i and moves the last entry into slot i.
  void removeAt(int i);
  kaGameObject* operator[](int i) const { return items[i]; }

  kaGameObject* items[MAX_OBJECTS];
  int32_t count = 0;
};

void removeDead(kaObjectList& list);
void removeKind(kaObjectList& list, int32_t kind);
void destroyAllObjects();  // shut-down: empties gObjects

extern kaObjectList gObjects;       // tanks, flag, generators, bullets
extern kaObjectList gEffects;       // sprites on the play field
extern kaObjectList gTitleSprites;  // squares behind the menus

extern kaTank* gPlayer;
extern kaTank* gEnemies[ENEMY_COUNT];
extern kaFlag* gFlag;

// ---------------------------------------------------------------------------------------------
// Placement, drawing, effects
// ---------------------------------------------------------------------------------------------
void setPosition(kaTank* tank, float x, float y);

// One textured quad with the texture coordinates inset by 0.8 % of the cell; x0 > x1 or y0 > y1
// mirrors the cell. Leaves the current colour alone.
void drawCellQuad(float x0, float y0, float x1, float y1, unsigned int texture, float u0, float v0,
                  float u1, float v1);
void drawCellQuad(float x0, float y0, float x1, float y1, const zoTexCell& cell);

void spawnEffect(const zoTexCell& cell, float x, float y, float w, float h, float a, float x1,
                 float y1, float w1, float h1, float a1, float rate, int32_t layer);

// One frame of every sprite in the list (gFrameMs of frame time).
void animateSprites(kaObjectList& list);
