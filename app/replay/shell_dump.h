// The shell's keys of the ironflag-replay state dump.
#pragma once

#include "base/json_writer.h"

// Writes passes, timeMs, frameMs, title, client, fullscreen and keysDown into the open object.
void writeShellDump(JsonWriter& writer);
