// The settings of a desktop run: read at start-up, the command line over them for this run,
// applied through the operations the keys use, and written back when the player changes one
// and when the game closes. A run that never calls useSettings (a scripted run) reads and
// writes nothing.
#pragma once

#include <string>

#include "app/settings.h"

constexpr int SETTING_FROM_FILE = -1;

// What the command line asks of this run.
struct SettingsRequest {
  std::string path;                      // the file; "" keeps nothing (--no-settings)
  bool announceNoPath = false;           // say on one line that no file can be had
  int fullscreen = SETTING_FROM_FILE;    // 0 or 1 for --windowed and --fullscreen
  int swapInterval = SETTING_FROM_FILE;  // 0, 1; SETTING_FROM_FILE when not given
};

// Turns the settings on for this run; before runApplication.
void useSettings(const SettingsRequest& request);

// Start-up, in runApplication's order: after the audio device opens (reads the file, sets the
// volume and the swap interval asked of the rendering context), after the window opens (its
// placement and full screen), and before the window is destroyed (writes the file).
void loadSettingsAtStart();
void applyWindowSettings();
void saveSettingsAtClose();

// The settings as they would be written now: what the file held, with the player's changes.
Settings currentSettings();
