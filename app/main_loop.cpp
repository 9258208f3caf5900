// The main loop, the clocks and the frame.
#include "app/main_loop.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

#include "app/platform/platform.h"
#include "app/settings_session.h"
#include "app/window.h"
#include "audio/audio.h"
#include "gfx/batch.h"
#include "signals/signals.h"

namespace {
constexpr uint32_t TITLE_INTERVAL_MS = 1000;
constexpr uint32_t PASS_SLEEP_MS = 2;
constexpr float PULSE_PERIOD_MS = 2000.0f;

int gAnchorX = 0;
int gAnchorY = 0;
}  // namespace

uint32_t gTimeMs = 0;
uint32_t gFrameMs = 0;
uint32_t gStartStampMs = 0;
int gRelativeMouse = 0;
void (*gUIPass)() = nullptr;
bool gFrameClearWaits = false;
int gMaxFps = 0;

namespace {
bool gFrameClearPending = false;
}  // namespace

void settleFrameClear(bool windowCovered) {
  if (!gFrameClearPending) return;
  gFrameClearPending = false;
  flushBatch();
  if (windowCovered) return;
  glClear(GL_COLOR_BUFFER_BIT);
  spoilBatchRecord();
}

// Unsigned arithmetic: both values wrap modulo 2^32 with the clock.
void updateClock(uint32_t now) {
  uint32_t sinceStart = now - gStartStampMs;
  gFrameMs = sinceStart - gTimeMs;
  gTimeMs = sinceStart;
}

uint32_t pacedSleepMs(FramePacer& pacer, int maxFps, uint32_t nowMs) {
  if (maxFps <= 0 || maxFps > MAX_FPS_LIMIT) {
    pacer.started = false;
    return PASS_SLEEP_MS;
  }
  const uint32_t fps = static_cast<uint32_t>(maxFps);
  const uint32_t periodMs = 1000u / fps;
  if (!pacer.started) {
    pacer = FramePacer{true, nowMs, 0};
  }
  pacer.dueMs += periodMs;
  pacer.carry += 1000u % fps;
  if (pacer.carry >= fps) {
    pacer.carry -= fps;
    pacer.dueMs += 1;
  }
  // Signed difference: both readings wrap with the clock.
  int32_t aheadMs = static_cast<int32_t>(pacer.dueMs - nowMs);
  if (aheadMs < -static_cast<int32_t>(periodMs)) {
    pacer = FramePacer{true, nowMs, 0};
    aheadMs = 0;
  }
  // Only the time left to the due moment: a pass that ran late sleeps less, or not at all, so
  // that the next one begins on time; the loop's own 2 ms would put every late pass further
  // behind and make a cap above 500 no cap.
  return aheadMs > 0 ? static_cast<uint32_t>(aheadMs) : 0u;
}

void setRelativeMouse(int on, int anchorX, int anchorY) {
  gRelativeMouse = on ? 1 : 0;
  gAnchorX = anchorX;
  gAnchorY = anchorY;
}

namespace {
void pollRelativeMouse() {
  int x, y;
  if (!gPlatform->getCursorPos(x, y)) return;
  if (x == gAnchorX && y == gAnchorY) return;
  gPlatform->setCursorPos(gAnchorX, gAnchorY);
  gMouseDeltaSignal.emit(x - gAnchorX, gAnchorY - y);
}
}  // namespace

void runFrame() {
  if (gRelativeMouse) pollRelativeMouse();
  float red = 0.5f + 0.1f * std::sin(static_cast<float>(gTimeMs) * 6.2832f / PULSE_PERIOD_MS);
  glClearColor(red, 0.5f, 0.5f, 0.0f);
  // The window has no depth buffer (the drawing order decides what covers what): only colour.
  gFrameClearPending = true;
  if (!gFrameClearWaits) settleFrameClear(false);
  flushBatch();
  glLoadIdentity();
  gFrameSignal.emit();
  settleFrameClear(false);
  // The UI pass restores the matrices it changes.
  if (gUIPass != nullptr) gUIPass();
  gAfterUISignal.emit();
  flushBatch();
  gPlatform->swapBuffers(gDeviceContext);
  batchFrameShown();
}

void beginMainLoop(MainLoop& loop) {
  loop = MainLoop{};
  applyResize(static_cast<int>(gClientWidth), static_cast<int>(gClientHeight));
}

uint32_t runMainLoopPass(MainLoop& loop) {
  uint32_t now = gPlatform->timeGetTime();
  if (now - loop.lastTitleMs > TITLE_INTERVAL_MS) {
    char title[WINDOW_TITLE_CAPACITY];
    std::snprintf(title, sizeof title, "%d fps", loop.passCount);
    if (!gTitleFromApplication) setWindowTitle(title);
    loop.passCount = 0;
    loop.lastTitleMs = now;
  }
  ++loop.passCount;
  PlatformMessage message;
  while (gPlatform->peekMessage(message)) {
    if (message.message == WM_QUIT) {
      loop.quit = true;
      loop.quitCode = message.wParam;
      continue;
    }
    gPlatform->translateMessage(message);
    gPlatform->dispatchMessage(message);
  }
  updateClock(gPlatform->timeGetTime());
  runFrame();
  keepAudioDevice();
  return pacedSleepMs(loop.pacer, gMaxFps, gPlatform->timeGetTime());
}

int endMainLoop(const MainLoop& loop) {
  saveSettingsAtClose();
  gPlatform->destroyWindow(gWindow);
  gWindow = nullptr;
  return static_cast<int>(loop.quitCode);
}

int runMainLoop() {
  MainLoop loop;
  beginMainLoop(loop);
  for (;;) {
    gPlatform->sleep(runMainLoopPass(loop));
    if (loop.quit) break;
  }
  return endMainLoop(loop);
}
