// One whole frame of the game in play (runFrame: clear, the game's update and drawing, the
// UI pass, the buffer swap) in the real window, on the machine's OpenGL (Mesa llvmpipe under Xvfb
// here), next to the floor of the same window: a frame that only clears colour and depth and swaps.
//
// The CPU figures are process CPU of all threads: llvmpipe rasterises on worker threads, so the
// main thread alone shows a fraction of the cost. Each benchmark reports per frame:
//   cpu_ms     process CPU (the CPU column shows the same)
//   main_ms    CPU of the main thread alone
//   x_floor    cpu_ms over the floor's cpu_ms at the same size, measured earlier in this run
//   draws      draw calls (the batch's glDrawArrays) per frame in play
// Run it under a display from build/bin so that ../media resolves. IRONFLAG_FIELD_DRAWING=full
// shows the whole copy of the still layers in every frame (no restoring in part), =direct
// measures the straightforward drawing of the field.
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <map>
#include <utility>

#include "app/main_loop.h"
#include "app/platform/platform.h"
#include "app/platform/sdl_platform.h"
#include "app/window.h"
#include "audio/audio.h"
#include "game/shell/game_application.h"
#include "game/world/bullet.h"
#include "game/world/level_start.h"
#include "game/world/objects.h"
#include "game/world/play_state.h"
#include "gfx/batch.h"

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

void resizeWindow(benchmark::State& state) {
  openGameOnce();
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  setWindowSize(width, height);
  drainMessages();
  applyResize(width, height);
}

double cpuSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Process and main-thread CPU of the timed part of a benchmark loop.
class CpuMeter {
 public:
  void start() {
    process_ -= cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    thread_ -= cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  }
  void stop() {
    process_ += cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    thread_ += cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  }
  double processMs(double frames) const { return process_ * 1000.0 / frames; }
  double threadMs(double frames) const { return thread_ * 1000.0 / frames; }

 private:
  double process_ = 0.0, thread_ = 0.0;
};

std::map<std::pair<int, int>, double>& floorCpuMs() {
  static std::map<std::pair<int, int>, double> floors;
  return floors;
}

void report(benchmark::State& state, const CpuMeter& meter, bool isFloor) {
  const double frames = static_cast<double>(state.iterations());
  if (frames == 0) return;
  const double cpuMs = meter.processMs(frames);
  state.counters["cpu_ms"] = cpuMs;
  state.counters["main_ms"] = meter.threadMs(frames);
  const std::pair<int, int> size{static_cast<int>(gClientWidth), static_cast<int>(gClientHeight)};
  if (isFloor) floorCpuMs()[size] = cpuMs;
  auto floor = floorCpuMs().find(size);
  if (floor != floorCpuMs().end() && floor->second > 0.0) {
    state.counters["x_floor"] = cpuMs / floor->second;
  }
}

// The floor: what any frame of this window costs before the game draws anything.
void BM_ClearAndSwap(benchmark::State& state) {
  resizeWindow(state);
  CpuMeter meter;
  meter.start();
  for (auto _ : state) {
    glClearColor(0.5f, 0.5f, 0.5f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gPlatform->swapBuffers(gDeviceContext);
  }
  meter.stop();
  report(state, meter, true);
}

// Level 0 in play with its four reserve tanks; a lost game is started again outside the timing.
void startPlaying() {
  startLevel(0);
  setPlayState(STATE_PLAYING);
}

void BM_FrameInPlay(benchmark::State& state) {
  resizeWindow(state);
  startPlaying();
  int frames = 0;
  double effects = 0.0, objects = 0.0;
  resetBatchDrawCalls();
  CpuMeter meter;
  meter.start();
  for (auto _ : state) {
    gTimeMs += 10;
    gFrameMs = 10;
    runFrame();
    effects += gEffects.count;
    objects += gObjects.count;
    if (++frames % RESTART_EVERY == 0 || gPlayState != STATE_PLAYING) {
      meter.stop();
      state.PauseTiming();
      startPlaying();
      state.ResumeTiming();
      meter.start();
    }
  }
  meter.stop();
  report(state, meter, false);
  // What the field held on average: the sprites and objects drawn in every frame.
  if (frames > 0) {
    state.counters["effects"] = effects / frames;
    state.counters["objects"] = objects / frames;
    state.counters["draws"] = static_cast<double>(batchDrawCalls()) / frames;
  }
}

// The sizes: the comparison window of 464 x 416, the game's own 640 x 480, 800 x 600 and a
// large window.
void sizes(benchmark::internal::Benchmark* b) {
  b->Args({464, 416})->Args({640, 480})->Args({800, 600})->Args({1280, 1024});
  b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(2.0);
}
// Registered in this order, so that every floor is measured before the frames it divides.
BENCHMARK(BM_ClearAndSwap)->Apply(sizes);
BENCHMARK(BM_FrameInPlay)->Apply(sizes);

}  // namespace
