// The game's part of the state dump of scripted runs: the play states, the lists, the handles
// and the map, enough for a script to follow a whole game.
//
// Index
//   Objects     one entry per object of gObjects, with the tank and bullet extras
//   Handles     indices of the persistent objects
//   Map         one string per row
//   Dump        writeGameDump
#include "game/shell/game_dump.h"

#include "app/platform/json_writer.h"
#include "game/shell/play_state.h"
#include "game/world/bullet.h"
#include "game/world/game_frame.h"
#include "game/world/level_map.h"
#include "game/world/objects.h"

// ---------------------------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------------------------

// Index of the object in gObjects, or -1 when it is not there.
static int objectIndex(const kaGameObject* object) {
  for (int i = 0; i < gObjects.count; ++i)
    if (gObjects[i] == object) return i;
  return -1;
}

static void writeObject(JsonWriter& w, const kaGameObject& object) {
  w.beginObject();
  w.key("kind");
  w.value(object.kind);
  w.key("x");
  w.value(object.x);
  w.key("y");
  w.value(object.y);
  w.key("faceX");
  w.value(object.faceX);
  w.key("faceY");
  w.value(object.faceY);
  w.key("moveX");
  w.value(object.moveX);
  w.key("moveY");
  w.value(object.moveY);
  w.key("health");
  w.value(object.health);
  w.key("alive");
  w.value(object.alive);
  w.key("active");
  w.value(object.active);
  if (object.kind == KIND_TANK) {
    const kaTank& tank = static_cast<const kaTank&>(object);
    w.key("isEnemy");
    w.value(tank.isEnemy);
    w.key("enemyType");
    w.value(tank.enemyType);
    w.key("respawnMs");
    w.value(tank.respawnMs);
    w.key("spawnMarkShown");
    w.value(tank.spawnMarkShown);
  } else if (object.kind == KIND_BULLET) {
    w.key("owner");
    w.value(objectIndex(static_cast<const kaBullet&>(object).owner));
  }
  w.endObject();
}

static void writeObjects(JsonWriter& w) {
  w.key("objects");
  w.beginArray();
  for (int i = 0; i < gObjects.count; ++i) writeObject(w, *gObjects[i]);
  w.endArray();
}

// ---------------------------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------------------------
static void writeHandles(JsonWriter& w) {
  w.key("player");
  w.value(objectIndex(gPlayer));
  w.key("enemies");
  w.beginArray();
  for (const kaTank* enemy : gEnemies) w.value(objectIndex(enemy));
  w.endArray();
  w.key("flag");
  w.value(objectIndex(gFlag));
}

static void writeEffects(JsonWriter& w) {
  int below = 0;
  for (int i = 0; i < gEffects.count; ++i)
    if (gEffects[i]->layer < 0) ++below;
  w.key("effects");
  w.beginObject();
  w.key("count");
  w.value(gEffects.count);
  w.key("below");
  w.value(below);
  w.endObject();
  w.key("titleSprites");
  w.value(gTitleSprites.count);
}

// ---------------------------------------------------------------------------------------------
// Map: '.' open, '#' solid, 'B' intact brick, 'b' damaged brick, '?' anything else.
// ---------------------------------------------------------------------------------------------
char mapCellSymbol(uint8_t cell) {
  if (cell & ~(CELL_CODE_MASK | CELL_STRENGTH_MASK)) return '?';
  const int strength = (cell & CELL_STRENGTH_MASK) >> CELL_STRENGTH_SHIFT;
  switch (cell & CELL_CODE_MASK) {
    case CELL_EMPTY:
      return '.';
    case CELL_SOLID:
      return '#';
    case CELL_BRICK:
      if (strength == 2) return 'B';
      if (strength == 1) return 'b';
      return '?';
    default:
      return '?';
  }
}

static void writeMap(JsonWriter& w) {
  w.key("map");
  w.beginArray();
  char row[MAP_COLUMNS + 1];
  row[MAP_COLUMNS] = '\0';
  for (int y = 0; y < MAP_ROWS; ++y) {
    for (int x = 0; x < MAP_COLUMNS; ++x) row[x] = mapCellSymbol(gMap[x * MAP_ROWS + y]);
    w.value(row);
  }
  w.endArray();
}

// ---------------------------------------------------------------------------------------------
// Dump: written into the object the caller has opened.
// ---------------------------------------------------------------------------------------------
static void writeFlowValues(JsonWriter& w) {
  w.key("screen");
  w.value(gScreen);
  w.key("playState");
  w.value(gPlayState);
  w.key("stateProgress");
  w.value(gStateProgress);
  w.key("level");
  w.value(gLevel);
  w.key("stage");
  w.value(gStage);
  w.key("lives");
  w.value(gLives);
  w.key("genCountdown");
  w.value(gGenCountdown);
  w.key("scrolling");
  w.value(gScrolling);
  w.key("scrollProgress");
  w.value(gScrollProgress);
  w.key("band");
  w.beginArray();
  w.value(gBandBottom);
  w.value(gBandTop);
  w.endArray();
  w.key("view");
  w.beginArray();
  w.value(gViewLeft);
  w.value(gViewRight);
  w.endArray();
}

void writeGameDump(JsonWriter& w) {
  writeFlowValues(w);
  writeObjects(w);
  writeHandles(w);
  writeEffects(w);
  writeMap(w);
}
