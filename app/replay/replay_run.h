// The ironflag-replay runner: an application on the virtual clock with input from a script.
#pragma once

struct zoApplication;

// Reads and checks the script (a malformed one is reported as SCRIPT:LINE: what is wrong, exit
// status 2), then runs the application on the scripted backend. Returns the exit status.
int runReplay(const char* scriptPath, const zoApplication& application);
