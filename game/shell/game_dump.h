// The game's part of the state dump of scripted runs.
#pragma once

#include <cstdint>

class JsonWriter;

void writeGameDump(JsonWriter& writer);

// The dump's symbol for one map cell byte.
char mapCellSymbol(uint8_t cell);
