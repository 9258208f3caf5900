// ironflag --record-demo and --play-demo: the game on the desktop, written down as it is
// played, or shown again from a demo at the speed it was recorded.
#pragma once

struct zoApplication;

// Runs the application on the desktop as runOnDesktop does and writes every pass to the demo at
// path (demo.h). One line on standard error and status 1 when the demo cannot be written.
int runRecordingDemo(const char* path, const zoApplication& application);

// Plays the demo (any ironflag-replay script) in the game's window on the real clock, with the
// real sound device: the script's steps pace the passes, the player's own keys and mouse are
// ignored except Escape (and the window's close button), which end the playback, and F11,
// which puts the window in full screen and out again without the game knowing. A malformed
// script is refused as ironflag-replay refuses it (status 2); a checkhash that finds another
// state ends the playback with status 1.
int runPlayingDemo(const char* path, const zoApplication& application);
