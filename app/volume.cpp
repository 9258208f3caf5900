#include "app/volume.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>

#include "app/main_loop.h"
#include "app/overlay_line.h"
#include "app/settings.h"
#include "app/window.h"
#include "audio/audio.h"
#include "gfx/batch.h"
#include "gfx/text.h"
#include "signals/signals.h"

namespace {

int gLevel = VOLUME_STEPS;
bool gMuted = false;
bool gEverShown = false;
uint32_t gShownSinceMs = 0;
char gLine[VOLUME_LINE_CAPACITY] = "";

void apply() {
  setMasterGain(gMuted ? 0.0f : static_cast<float>(gLevel) / VOLUME_STEPS);
  if (gMuted) {
    std::snprintf(gLine, sizeof gLine, "volume muted");
  } else {
    std::snprintf(gLine, sizeof gLine, "volume %d / %d", gLevel, VOLUME_STEPS);
  }
}

void show() {
  gEverShown = true;
  gShownSinceMs = gTimeMs;
  if (gVolumeChanged != nullptr) gVolumeChanged();
}

}  // namespace

void (*gVolumeChanged)() = nullptr;

int volumeLevel() {
  return gLevel;
}

bool volumeMuted() {
  return gMuted;
}

void setVolume(int level, bool muted) {
  gLevel = std::clamp(level, 0, VOLUME_STEPS);
  gMuted = muted;
  apply();
}

void stepVolume(int step) {
  gLevel = std::clamp(gLevel + step, 0, VOLUME_STEPS);
  gMuted = false;
  apply();
  show();
}

void toggleMute() {
  gMuted = !gMuted;
  apply();
  show();
}

const char* volumeLine() {
  return gLine;
}

bool volumeLineShown() {
  return gEverShown && gTimeMs - gShownSinceMs < VOLUME_SHOWN_MS;
}

void drawVolumeLine() {
  if (!volumeLineShown()) return;
  drawOverlayLine(gLine, OverlayCorner::BottomLeft, static_cast<int>(gClientWidth),
                  static_cast<int>(gClientHeight));
}

void startVolumeLine() {
  gEverShown = false;
  apply();
  gAfterUISignal.connect(drawVolumeLine);
}

void stopVolumeLine() {
  gAfterUISignal.disconnect(drawVolumeLine);
}
