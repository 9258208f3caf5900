// Entry, main loop and frame: the clocks every other layer reads.
#pragma once

#include <cstdint>

extern uint32_t gTimeMs;        // ms since window creation; set once per pass, before the frame
extern uint32_t gFrameMs;       // length of the last pass in ms
extern uint32_t gStartStampMs;  // tick count taken at window creation

// The UI pass, run by the frame between gFrameSignal and gAfterUISignal. The toolkit sits above
// the shell, so it installs its pass when it starts (null: no toolkit, no pass).
extern void (*gUIPass)();

// The colour clear may wait for the game's frame, whose first drawing often covers the whole
// window opaquely. With gFrameClearWaits set, runFrame sets the clear colour and leaves the
// clear pending; the first frame handler settles it before it draws anything, with
// settleFrameClear(true) when that drawing will cover every pixel of the window opaquely (the
// clear is dropped), false otherwise (the buffer is cleared now). A clear still pending after
// gFrameSignal happens before the UI pass.
extern bool gFrameClearWaits;
void settleFrameClear(bool windowCovered);

// The player's frame cap (0: none). With a cap of N the loop sleeps after each pass until the
// next pass is due, so that passes begin N times a second on the clock; without one it sleeps
// its fixed 2 ms.
extern int gMaxFps;
constexpr int MAX_FPS_LIMIT = 1000;  // a cap above the clock's resolution means nothing

// When the capped passes are due: whole milliseconds and the carry of 1000 / N in N-ths of one.
struct FramePacer {
  bool started = false;
  uint32_t dueMs = 0;
  uint32_t carry = 0;
};
// The sleep after a pass that ended at nowMs: the time left until the next pass is due, none
// when the pass ended late. A loop that falls more than a period behind (a slow frame, a
// stopped process) starts afresh rather than rushing through the passes it missed. Without a
// cap (or one above MAX_FPS_LIMIT) the loop's 2 ms.
uint32_t pacedSleepMs(FramePacer& pacer, int maxFps, uint32_t nowMs);

void updateClock(uint32_t now);
void runFrame();
int runMainLoop();

// The main loop taken apart, for a host that runs the passes itself (the browser calls one pass
// per frame of its own): runMainLoop is beginMainLoop, then runMainLoopPass followed by a sleep of
// the time it returns until quit is set, then endMainLoop.
struct MainLoop {
  uint32_t lastTitleMs = 0;
  int passCount = 0;
  FramePacer pacer;
  bool quit = false;  // the pass met the quit message
  uintptr_t quitCode = 0;
};
void beginMainLoop(MainLoop& loop);
// Title, message drain, clock and frame; returns how long to sleep before the next pass.
uint32_t runMainLoopPass(MainLoop& loop);
// Saves the settings and destroys the window; returns the quit message's code.
int endMainLoop(const MainLoop& loop);

// Relative-mouse mode (off at start): while on, the frame recentres the cursor on the anchor
// (screen coordinates) and emits gMouseDeltaSignal; mouse-move messages raise nothing.
void setRelativeMouse(int on, int anchorX, int anchorY);
extern int gRelativeMouse;
