/*
 * Keeps the volume level and mute switch, turns them into the master gain and a line of text, and
 * draws that line over the frame for a while after a player's change. Each setter ends in apply,
 * which refreshes gain and text together; stepVolume and toggleMute go on to show, which restarts
 * the display time and calls gVolumeChanged. setVolume leaves show out, so loading settings does
 * not set off a save.
 */
#include "app/volume.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>

#include "app/main_loop.h"
#include "app/settings.h"
#include "app/window.h"
#include "audio/audio.h"
#include "gfx/batch.h"
#include "gfx/text.h"
#include "signals/signals.h"

namespace {

constexpr int LINE_FONT = 0;  // the 16-pixel font
constexpr int LINE_MARGIN = 8;
constexpr int LINE_PADDING = 4;
constexpr int LINE_HEIGHT = 16;

int gLevel = VOLUME_STEPS;
bool gMuted = false;
// Without this flag the initial stamp of 0 would make the line appear during the first second of
// the clock.
bool gEverShown = false;
uint32_t gShownSinceMs = 0;
char gLine[VOLUME_LINE_CAPACITY] = "";

void apply() {
  // Level 7 of 10 gives 0.7; the cast keeps the division from truncating to 0. Muting leaves
  // gLevel alone, so unmuting returns to it.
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

// A light band under the black glyphs, so the line reads on the dark field and the menus alike.
void drawBand(int x, int y, int width) {
  batchTexturing(false);
  batchColor(1.0f, 1.0f, 1.0f, 0.8f);
  batchPlainQuad(static_cast<float>(x - LINE_PADDING), static_cast<float>(y - LINE_PADDING),
                 static_cast<float>(x + width + LINE_PADDING),
                 static_cast<float>(y + LINE_HEIGHT + LINE_PADDING));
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
  // At either end the level stays put, but the step still unmutes and shows the line.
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
  // What the line changes is put back afterwards, one setting at a time.
  flushBatch();
  // Read after the flush, so quads already queued are drawn before the state below changes.
  const zoBatchState drawing = batchState();
  const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
  const GLboolean lighting = glIsEnabled(GL_LIGHTING);
  GLboolean depthWrites = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDepthMask(GL_FALSE);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // One unit is one pixel with the origin at the bottom left, so the margins are pixels.
  glOrtho(0.0, static_cast<double>(gClientWidth), 0.0, static_cast<double>(gClientHeight), -1.0,
          1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  const int width = textWidth(gLine, LINE_FONT, VOLUME_LINE_CAPACITY);
  drawBand(LINE_MARGIN, LINE_MARGIN, width);
  drawText(gLine, LINE_FONT, LINE_MARGIN, LINE_MARGIN);
  // The line must be drawn while the pixel projection and disabled tests still hold, hence before
  // anything is restored.
  flushBatch();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  setBatchState(drawing);
  if (depthTest) glEnable(GL_DEPTH_TEST);
  if (lighting) glEnable(GL_LIGHTING);
  glDepthMask(depthWrites);
}

void startVolumeLine() {
  // Hides a line left from before the start; apply then fills in the text, which is empty until
  // its first call.
  gEverShown = false;
  apply();
  gAfterUISignal.connect(drawVolumeLine);
}

void stopVolumeLine() {
  gAfterUISignal.disconnect(drawVolumeLine);
}
