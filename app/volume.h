// The master volume the player sets: a level in tenths and a mute switch, applied as the audio
// device's master gain, and shown for a second on one line in the window's bottom-left corner
// after every change.
#pragma once

#include <cstdint>

constexpr uint32_t VOLUME_SHOWN_MS = 1000;  // how long the line stays after a change
constexpr int VOLUME_LINE_CAPACITY = 32;

// The level (0 .. VOLUME_STEPS) and the mute switch; the gain is level / VOLUME_STEPS, 0 muted.
int volumeLevel();
bool volumeMuted();

// Sets both at once and applies the gain, without the line: the settings at start-up.
void setVolume(int level, bool muted);
// One step down (-1) or up (+1), bounded, unmuting; shows the line.
void stepVolume(int step);
void toggleMute();

// The text of the line ("volume 7 / 10", "volume muted") and whether it is shown at gTimeMs.
const char* volumeLine();
bool volumeLineShown();

// Draws the line when it is shown; connected to gAfterUISignal by startVolumeLine.
void drawVolumeLine();
void startVolumeLine();
void stopVolumeLine();

// Called after every change the player makes (settings_session installs its saving here).
extern void (*gVolumeChanged)();
