// ironflag --play-demo: the scripted backend paced by the real clock, with the viewer's own
// keys. The game's passes and checks are those of ironflag-replay at every speed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/replay/scripted_platform.h"

constexpr int DEMO_VIEWER_TOP_SPEED = 8;  // x2, x4, x8

// The real clock that recording and watching are paced by, in microseconds.
uint64_t realMicroseconds();

// The corner's line: game time played and the demo's whole length ("1:05 / 3:00", hours when
// there are any), then the speed above x1 and whether it is paused.
std::string demoCornerText(uint64_t elapsedMs, uint64_t totalMs, int speed, bool paused);

// The viewer of the demo at path (the window's title names it): Space pauses and resumes,
// Right steps the speed up to x8 and Left back down, F11 puts the window in full screen and out
// again without the game knowing, Escape (or closing the window) ends the playback. It keeps
// to the recording's time: when the machine falls behind, frames go undrawn (one at least every
// tenth of a second is shown), never game passes.
std::unique_ptr<ScriptedPlatform> makeDemoViewer(ReplayScriptFile& script, const char* path);
