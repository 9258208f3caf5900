// One whole frame of the game in play (runFrame: clear, the game's update and drawing, the UI
// pass, the buffer swap) in the real window at 640 x 480 and 1280 x 1024, on the machine's OpenGL
// (Mesa llvmpipe under Xvfb here). Run it under a display from build/bin so that ../media resolves.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/main_loop.h"
#include "app/platform/platform.h"
#include "app/platform/sdl_platform.h"
#include "app/window.h"
#include "audio/audio.h"
#include "game/shell/game_application.h"
#include "game/shell/play_state.h"
#include "game/world/bullet.h"
#include "game/world/level_start.h"

namespace {

constexpr int RESTART_EVERY = 2000;  // frames; keeps the field busy and the game in play

void openGameOnce() {
  static SdlPlatform* platform = nullptr;
  if (platform != nullptr) return;
  platform = new SdlPlatform;
  gPlatform = platform;
  srand(400);
  initAudio();
  std::atexit(shutdownAudio);
  openWindow();
  gGameApplication.setUp();  // the toolkit, the game and the frame's UI pass
}

void drainMessages() {
  PlatformMessage message;
  while (gPlatform->peekMessage(message))
    if (message.message != WM_QUIT) gPlatform->dispatchMessage(message);
}

// Level 0 in play with its four reserve tanks; a lost game is started again outside the timing.
void startPlaying() {
  startLevel(0);
  setPlayState(STATE_PLAYING);
}

void BM_FrameInPlay(benchmark::State& state) {
  openGameOnce();
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  setWindowSize(width, height);
  drainMessages();
  applyResize(width, height);
  startPlaying();
  int frames = 0;
  for (auto _ : state) {
    gTimeMs += 10;
    gFrameMs = 10;
    runFrame();
    if (++frames % RESTART_EVERY == 0 || gPlayState != STATE_PLAYING) {
      state.PauseTiming();
      startPlaying();
      state.ResumeTiming();
    }
  }
  state.counters["width"] = gClientWidth;
  state.counters["height"] = gClientHeight;
}
BENCHMARK(BM_FrameInPlay)
    ->Args({640, 480})
    ->Args({1280, 1024})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
