// The play-field update (removal pass, player, three enemies, bullets) in a busy mid-game state,
// and with gObjects filled towards its capacity to show how the cost grows with the objects.
// Runs on the real game set up in a GL window (DISPLAY, Xvfb here) with the build's media.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "app/main_loop.h"
#include "audio/audio.h"
#include "game/shell/setup.h"
#include "game/world/assets.h"
#include "game/world/bullet.h"
#include "game/world/game_frame.h"
#include "game/world/level_map.h"
#include "game/world/level_start.h"
#include "game/world/objects.h"
#include "game/world/play_state.h"
#include "tests/support/gl_window.h"
#include "ui/ui.h"

namespace {

constexpr int MID_GAME_BULLETS = 12;
constexpr int MID_GAME_EFFECTS = 120;

uint8_t gSavedMap[MAP_CELLS];

void setUpGameOnce() {
  static TestGlWindow* window = nullptr;
  if (window != nullptr) return;
  window = new TestGlWindow(64, 64);
  initAudio();
  std::atexit(shutdownAudio);
  initUI();  // the menus that setup builds need the toolkit
  setupGame();
  startLevel(0);
  std::memcpy(gSavedMap, gMap, sizeof gMap);
}

// Level 0 in play: every tank on the field, the generators of the map, bullets in flight and a
// screen full of fading effects. With totalObjects, bullets fill gObjects up to that count.
void buildMidGame(int totalObjects = 0) {
  srand(400);
  removeKind(gObjects, KIND_BULLET);
  while (gEffects.count > 0) gEffects.removeAt(0);
  for (kaTank* tank : {gPlayer, gEnemies[0], gEnemies[1], gEnemies[2]}) tank->active = 1;
  startLevel(0);
  std::memcpy(gMap, gSavedMap, sizeof gMap);
  setPlayState(STATE_PLAYING);
  gLives = 1000000;  // the player survives any number of hits
  gTimeMs = 5000;
  gFrameMs = 10;
  const int bullets = totalObjects > 0 ? totalObjects - gObjects.count : MID_GAME_BULLETS;
  for (int i = 0; i < bullets; ++i) {
    kaTank* owner = i % 2 == 0 ? gPlayer : gEnemies[i % ENEMY_COUNT];
    auto* bullet = new kaBullet;
    bullet->kind = KIND_BULLET;
    bullet->owner = owner;
    bullet->x = 3.0f + static_cast<float>(i % 25);
    bullet->y = 4.0f + static_cast<float>((i / 25) % 20);
    bullet->moveX = i % 3 == 0 ? 1 : 0;
    bullet->moveY = i % 3 == 0 ? 0 : (i % 2 == 0 ? 1 : -1);
    gObjects.append(bullet);
  }
  for (int i = 0; i < MID_GAME_EFFECTS; ++i)
    spawnEffect(gCellSpark, 5.0f + i % 20, 5.0f + i % 15, 1, 1, 0.8f, 5.0f, 5.0f, 1, 1, 0, 0.3f,
                i % 2 == 0 ? -1 : 0);
}

void BM_UpdatePlayfieldMidGame(benchmark::State& state) {
  setUpGameOnce();
  buildMidGame();
  int updates = 0;
  for (auto _ : state) {
    gTimeMs += gFrameMs;
    updatePlayfield();
    // Keep the field busy: rebuild it before the bullets and effects have thinned out.
    if (++updates % 50 == 0) {
      state.PauseTiming();
      buildMidGame();
      state.ResumeTiming();
    }
  }
  state.counters["objects"] = gObjects.count;
}
BENCHMARK(BM_UpdatePlayfieldMidGame);

// One update with gObjects holding n objects in all; every bullet looks at every object, so
// the cost grows with the square of the bullets.
void BM_UpdatePlayfieldCrowded(benchmark::State& state) {
  setUpGameOnce();
  const int total = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    buildMidGame(total);
    state.ResumeTiming();
    gTimeMs += gFrameMs;
    updatePlayfield();
  }
  state.SetComplexityN(total);
}
BENCHMARK(BM_UpdatePlayfieldCrowded)
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->Arg(MAX_OBJECTS - 96)
    ->Complexity(benchmark::oNSquared);

}  // namespace
