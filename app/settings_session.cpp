#include "app/settings_session.h"

#include <cstdio>

#include "app/main_loop.h"
#include "app/settings_file.h"
#include "app/volume.h"
#include "app/window.h"

namespace {

constexpr int DISPLAY_CAPACITY = 16;

bool gActive = false;
SettingsRequest gRequest;
Settings gKept;          // what the file held, with the player's changes: what is written
Settings gSaved;         // the settings as last read or written: a save writes what differs
bool gLive = false;      // after start-up: changes are the player's, and are saved
bool gUnkept = false;    // the file is there and could not be read: it is never written over
bool gReported = false;  // a failed save is told once

void report(const std::string& what) {
  std::fprintf(stderr, "ironflag: %s\n", what.c_str());
}

// Only what this run changed since it last read or wrote the file goes onto the file as it is
// now: another game's changes, and the player's own edits, stay.
void save() {
  if (!gActive || !gLive || gRequest.path.empty() || gUnkept) return;
  const Settings now = currentSettings();
  std::string why;
  if (saveSettingsFile(gRequest.path, gSaved, now, why)) {
    gSaved = now;
    return;
  }
  if (!gReported) report("cannot save the settings to " + gRequest.path + ": " + why);
  gReported = true;
}

void onFullscreenChanged() {
  if (!gLive) return;
  gKept.fullscreen = gFullscreen != 0;
  save();
}

// The saved window rectangle, outer, with the frame the window has now.
ScreenRect savedOuterRect() {
  WindowPlacement now;
  gPlatform->getWindowPlacement(gWindow, now);
  const int frameWidth = now.width - static_cast<int>(gClientWidth);
  const int frameHeight = now.height - static_cast<int>(gClientHeight);
  ScreenRect outer = {now.x, now.y, now.width, now.height};
  if (gKept.windowX != WINDOW_UNSET) outer.x = gKept.windowX;
  if (gKept.windowY != WINDOW_UNSET) outer.y = gKept.windowY;
  if (gKept.windowWidth != WINDOW_UNSET) outer.width = gKept.windowWidth + frameWidth;
  if (gKept.windowHeight != WINDOW_UNSET) outer.height = gKept.windowHeight + frameHeight;
  return outer;
}

}  // namespace

void useSettings(const SettingsRequest& request) {
  gActive = true;
  gRequest = request;
}

void loadSettingsAtStart() {
  gLive = false;
  gReported = false;
  gUnkept = false;
  gKept = Settings();
  if (!gActive) return;
  if (gRequest.path.empty() && gRequest.announceNoPath)
    report("no folder for the settings (HOME is not set); they are not kept");
  if (!gRequest.path.empty()) {
    std::string text, why;
    if (readSettingsFile(gRequest.path, SETTINGS_TEXT_LIMIT, text, why)) {
      std::fputs(settingsReport(gRequest.path, readSettings(text, gKept)).c_str(), stderr);
    } else if (!why.empty()) {
      report(gRequest.path + ": " + why +
             "; the defaults apply, and this run's changes are not kept");
      gUnkept = true;
    }
  }
  gSaved = gKept;
  const int swap =
      gRequest.swapInterval != SETTING_FROM_FILE ? gRequest.swapInterval : gKept.swapInterval;
  gSwapIntervalRequest = swap == SETTINGS_SWAP_DRIVER ? SWAP_INTERVAL_DRIVER_DEFAULT : swap;
  gMaxFps = gRequest.maxFps != SETTING_FROM_FILE ? gRequest.maxFps : gKept.maxFps;
  setVolume(gKept.volume, gKept.muted);
}

void applyWindowSettings() {
  if (!gActive) return;
  gFullscreenChanged = onFullscreenChanged;
  gVolumeChanged = save;
  const bool placed = gKept.windowX != WINDOW_UNSET || gKept.windowY != WINDOW_UNSET ||
                      gKept.windowWidth != WINDOW_UNSET || gKept.windowHeight != WINDOW_UNSET;
  ScreenRect displays[DISPLAY_CAPACITY];
  const int displayCount = gPlatform->getDisplayRects(displays, DISPLAY_CAPACITY);
  const ScreenRect outer = savedOuterRect();
  const ScreenRect fitted = fitOntoDisplays(outer, displays, displayCount);
  if (placed || !(fitted == outer)) placeWindow(fitted);
  const bool fullscreen =
      gRequest.fullscreen != SETTING_FROM_FILE ? gRequest.fullscreen != 0 : gKept.fullscreen;
  if (fullscreen) setFullscreen(1);
  gLive = true;
}

void saveSettingsAtClose() {
  save();
  gLive = false;
  gFullscreenChanged = nullptr;
  gVolumeChanged = nullptr;
}

Settings currentSettings() {
  Settings now = gKept;
  const WindowBounds bounds = windowedBounds();
  // A minimised window (client 0 x 0) or one dragged out of reach keeps what was there.
  const bool keepable =
      bounds.clientWidth >= WINDOW_MIN_SIDE && bounds.clientWidth <= WINDOW_MAX_SIDE &&
      bounds.clientHeight >= WINDOW_MIN_SIDE && bounds.clientHeight <= WINDOW_MAX_SIDE &&
      bounds.x >= -WINDOW_MAX_OFFSET && bounds.x <= WINDOW_MAX_OFFSET &&
      bounds.y >= -WINDOW_MAX_OFFSET && bounds.y <= WINDOW_MAX_OFFSET;
  if (gWindow != nullptr && keepable) {
    now.windowX = bounds.x;
    now.windowY = bounds.y;
    now.windowWidth = bounds.clientWidth;
    now.windowHeight = bounds.clientHeight;
  }
  now.volume = volumeLevel();
  now.muted = volumeMuted();
  return now;
}
