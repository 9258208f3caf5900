// Runs an application in the browser. The browser owns the loop: it calls one pass of the main
// loop per frame of its own (its timer paces the game, so the pass's sleep is not taken), and
// when a pass meets the quit message the application shuts down in the usual order and
// finished(status) runs. A scripted run (the replay page) runs passes on the virtual clock, as
// many as fit in a slice of each browser frame, sleeping each pass's virtual sleep.
#pragma once

struct zoApplication;

enum class BrowserPacing { OnePassPerFrame, ScriptedPasses };

// Returns at once; the passes run from the browser's frames.
void runInBrowser(const zoApplication& application, BrowserPacing pacing,
                  void (*finished)(int status));

// The game's own run: the SDL2 backend on the page's canvas, one pass per browser frame.
void runOnBrowserPlatform(const zoApplication& application, void (*finished)(int status));
