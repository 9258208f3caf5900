// The audio keys of the scripted runner's state dump: "sounds", "music" and "audioSources".
#pragma once

class JsonWriter;

// Writes the three keys (with their values) into the object the writer is in.
void writeAudioDump(JsonWriter& w);
