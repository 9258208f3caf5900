// The replay runner in the browser (replay.html): the same scripts as ironflag-replay, on the
// same virtual clock, with no sound output. Every line the desktop runner prints goes to the
// browser's console, and the run ends with the console line "exit N", N the status the desktop
// runner would return.
#pragma once

struct zoApplication;

// Reads and checks the script (already in the page's file system), then starts the run; returns
// at once, and the passes run from the browser's frames. A script that is refused ends at once
// with "exit 2".
void runReplayInBrowser(const char* scriptPath, const zoApplication& application);
