// The game's part of the state dump of scripted runs.
#pragma once

class JsonWriter;

void writeGameDump(JsonWriter& writer);
