// Entry, main loop and frame: the clocks every other layer reads.
#pragma once

#include <cstdint>

extern uint32_t gTimeMs;        // ms since window creation; set once per pass, before the frame
extern uint32_t gFrameMs;       // length of the last pass in ms
extern uint32_t gStartStampMs;  // tick count taken at window creation

// The UI pass, run by the frame between gFrameSignal and gAfterUISignal. The toolkit sits above
// the shell, so it installs its pass when it starts (null: no toolkit, no pass).
extern void (*gUIPass)();

void updateClock(uint32_t now);
void runFrame();
int runMainLoop();

// Relative-mouse mode (off at start): while on, the frame recentres the cursor on the anchor
// (screen coordinates) and emits gMouseDeltaSignal; mouse-move messages raise nothing.
void setRelativeMouse(int on, int anchorX, int anchorY);
extern int gRelativeMouse;
