// The game's part of the state dump of scripted runs: the play states, the lists, the handles
// and the map, enough for a script to follow a whole game.
//
// Index
//   Objects     one entry per object of gObjects, with the tank and bullet extras
//   Handles     indices of the persistent objects
//   Map         one string per row
//   Dump        writeGameDump
#include "game/shell/game_dump.h"

#include "base/json_writer.h"
#include "game/world/bullet.h"
#include "game/world/game_frame.h"
#include "game/world/level_map.h"
#include "game/world/objects.h"
#include "game/world/play_state.h"

// ---------------------------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------------------------

namespace {

// Index of the object in gObjects, or -1 when it is not there.
int objectIndex(const kaGameObject* object) {
  for (int i = 0; i < gObjects.count; ++i)
    if (gObjects[i] == object) return i;
  return -1;
}

void writeObject(JsonWriter& w, const kaGameObject& object) {
  w.beginObject();
  w.field("kind", object.kind);
  w.field("x", object.x);
  w.field("y", object.y);
  w.field("faceX", object.faceX);
  w.field("faceY", object.faceY);
  w.field("moveX", object.moveX);
  w.field("moveY", object.moveY);
  w.field("health", object.health);
  w.field("alive", object.alive);
  w.field("active", object.active);
  if (object.kind == KIND_TANK) {
    const kaTank& tank = static_cast<const kaTank&>(object);
    w.field("isEnemy", tank.isEnemy);
    w.field("enemyType", tank.enemyType);
    w.field("respawnMs", tank.respawnMs);
    w.field("spawnMarkShown", tank.spawnMarkShown);
  } else if (object.kind == KIND_BULLET) {
    w.field("owner", objectIndex(static_cast<const kaBullet&>(object).owner));
  }
  w.endObject();
}

void writeObjects(JsonWriter& w) {
  w.key("objects");
  w.beginArray();
  for (int i = 0; i < gObjects.count; ++i) writeObject(w, *gObjects[i]);
  w.endArray();
}

// ---------------------------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------------------------
void writeHandles(JsonWriter& w) {
  w.field("player", objectIndex(gPlayer));
  w.key("enemies");
  w.beginArray();
  for (const kaTank* enemy : gEnemies) w.value(objectIndex(enemy));
  w.endArray();
  w.field("flag", objectIndex(gFlag));
}

void writeEffects(JsonWriter& w) {
  int below = 0;
  for (int i = 0; i < gEffects.count; ++i)
    if (gEffects[i]->layer < 0) ++below;
  w.key("effects");
  w.beginObject();
  w.field("count", gEffects.count);
  w.field("below", below);
  w.endObject();
  w.field("titleSprites", gTitleSprites.count);
}

}  // namespace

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

namespace {

void writeMap(JsonWriter& w) {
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
void writeFlowValues(JsonWriter& w) {
  w.field("screen", gScreen);
  w.field("playState", gPlayState);
  w.field("stateProgress", gStateProgress);
  w.field("level", gLevel);
  w.field("stage", gStage);
  w.field("lives", gLives);
  w.field("genCountdown", gGenCountdown);
  w.field("scrolling", gScrolling);
  w.field("scrollProgress", gScrollProgress);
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

}  // namespace

void writeGameDump(JsonWriter& w) {
  writeFlowValues(w);
  writeObjects(w);
  writeHandles(w);
  writeEffects(w);
  writeMap(w);
}
