#include "game/shell/game_hash.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/input.h"
#include "app/main_loop.h"
#include "app/volume.h"
#include "base/json_writer.h"
#include "game/world/bullet.h"
#include "game/world/game_frame.h"
#include "game/world/level_map.h"
#include "game/world/objects.h"
#include "game/world/play_state.h"
#include "game/world/random.h"
#include "ui/ui_dump.h"

namespace {

class StateHasher {
 public:
  void bytes(const void* data, size_t size) {
    const unsigned char* byte = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      hash_ ^= byte[i];
      hash_ *= 0x100000001b3ull;
    }
  }
  // Values go in as their bytes: a float that changed in its last bit changes the hash.
  template <class T>
  void add(T value) {
    bytes(&value, sizeof value);
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

int objectIndex(const kaGameObject* object) {
  for (int i = 0; i < gObjects.count; ++i)
    if (gObjects[i] == object) return i;
  return -1;
}

void addObject(StateHasher& h, const kaGameObject& o) {
  h.add(o.kind);
  h.add(o.x);
  h.add(o.y);
  h.add(o.moveX);
  h.add(o.moveY);
  h.add(o.faceX);
  h.add(o.faceY);
  h.add(o.alpha);
  h.add(o.width);
  h.add(o.height);
  h.add(o.layer);
  h.add(o.cell.u0);
  h.add(o.cell.v0);
  h.add(o.cell.u1);
  h.add(o.cell.v1);
  h.add(o.health);
  h.add(o.alive);
  h.add(o.active);
  if (const kaTank* tank = dynamic_cast<const kaTank*>(&o)) {
    h.add(tank->enemyType);
    h.add(tank->isEnemy);
    h.add(tank->lastCellX);
    h.add(tank->lastCellY);
    h.add(tank->nextFireMs);
    h.add(tank->lastTurnMs);
    h.add(tank->respawnMs);
    h.add(tank->spawnX);
    h.add(tank->spawnMarkShown);
  } else if (const kaBullet* bullet = dynamic_cast<const kaBullet*>(&o)) {
    h.add(objectIndex(bullet->owner));
  } else if (const kaSprite* sprite = dynamic_cast<const kaSprite*>(&o)) {
    const float values[] = {sprite->startX,      sprite->startY,     sprite->startWidth,
                            sprite->startHeight, sprite->startAlpha, sprite->endX,
                            sprite->endY,        sprite->endWidth,   sprite->endHeight,
                            sprite->endAlpha,    sprite->rate,       sprite->progress};
    h.bytes(values, sizeof values);
  }
}

void addList(StateHasher& h, const kaObjectList& list) {
  h.add(list.count);
  for (int i = 0; i < list.count; ++i) addObject(h, *list[i]);
}

// The clocks every timer compares with, and what the volume line's timer shows: a clock that
// drifts shows at the next check, not only once a timer it moves has fired.
void addClocks(StateHasher& h) {
  h.add(gTimeMs);
  h.add(gFrameMs);
  h.add(volumeLevel());
  h.add(volumeMuted());
  h.add(volumeLineShown());
}

void addPlayState(StateHasher& h) {
  h.add(gScreen);
  h.add(gPlayState);
  h.add(gStateProgress);
  h.add(gLevel);
  h.add(gStage);
  h.add(gLives);
  h.add(gGenCountdown);
  h.add(gScrolling);
  h.add(gScrollProgress);
  h.add(gBandBottom);
  h.add(gBandTop);
  h.add(gViewLeft);
  h.add(gViewRight);
  h.add(gNextTitleSpriteMs);
  h.add(objectIndex(gPlayer));
  for (const kaTank* enemy : gEnemies) h.add(objectIndex(enemy));
  h.add(objectIndex(gFlag));
}

// The toolkit's elements are many classes with many fields; their dump already names every one
// that matters, with floats written so that they read back exactly, so its text is hashed.
void addToolkit(StateHasher& h) {
  // Kept between calls, so that hashing each frame allocates nothing once it has grown.
  static std::string text;
  text.clear();
  JsonWriter writer(text);
  writer.beginObject();
  writeUIDump(writer);
  writer.endObject();
  h.bytes(text.data(), text.size());
}

}  // namespace

uint64_t gameStateHash() {
  StateHasher h;
  addClocks(h);
  addPlayState(h);
  addList(h, gObjects);
  addList(h, gEffects);
  addList(h, gTitleSprites);
  h.bytes(gMap, sizeof gMap);
  h.add(gameRandomDraws());
  h.bytes(gKeys, sizeof gKeys);
  addToolkit(h);
  return h.value();
}
