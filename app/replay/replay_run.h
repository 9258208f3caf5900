// The ironflag-replay runner: an application on the virtual clock with input from a script.
#pragma once

#include <vector>

#include "app/replay/replay_script.h"
#include "app/replay/replay_stream.h"

struct zoApplication;
class ScriptedPlatform;

// Opens and checks the script at path; 0 when it can run, else the exit status after the line
// that says why (program names the reader in it; with prefixChecks, the checker's
// "SCRIPT:LINE:" line starts with "PROGRAM: " too). A level the script carries before its first
// pass is played from then on, through the application's reader and checks; one that cannot be
// is refused the same way (status 2). A demo cut short loses its unfinished last line.
int openReplayScript(const char* path, const char* program, bool prefixChecks,
                     const zoApplication& application, ReplayScriptFile& script);

// Runs the application on platform (the sound on the loopback device when asked) and returns
// the exit status: 1 when the run failed or a check found another state.
int runScriptedApplication(ScriptedPlatform& platform, const zoApplication& application,
                           bool loopbackSound);
// runScriptedApplication's two halves around runApplication, for a host that runs the main loop
// itself (the browser): the platform and hooks installed, then the status, with a line on
// standard error when the program ended before the script did.
void prepareScriptedRun(ScriptedPlatform& platform, const zoApplication& application,
                        bool loopbackSound);
int finishScriptedRun(ScriptedPlatform& platform);

// Reads and checks the script (a malformed one is reported as SCRIPT:LINE: what is wrong, exit
// status 2), then runs the application on the scripted backend. Returns the exit status.
int runReplay(const char* scriptPath, const zoApplication& application);
