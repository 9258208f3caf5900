/*
 * Adds the shell's part of a state dump (window, clock, volume, held keys) to a JSON object that
 * the caller has already opened and will close.
 */
#include "app/replay/shell_dump.h"

#include "app/input.h"
#include "app/main_loop.h"
#include "app/replay/scripted_platform.h"
#include "app/volume.h"
#include "app/window.h"

void writeShellDump(JsonWriter& writer) {
  // With no scripted run under way there is no pass counter to read, so 0 stands in.
  writer.field("passes", gScriptedPlatform ? gScriptedPlatform->passesRun() : 0u);
  writer.field("timeMs", gTimeMs);
  writer.field("frameMs", gFrameMs);
  writer.field("title", getWindowTitle());
  writer.key("client");
  writer.beginArray();
  writer.value(gClientWidth);
  writer.value(gClientHeight);
  writer.endArray();
  writer.field("fullscreen", gFullscreen);
  writer.key("volume");
  writer.beginObject();
  writer.field("level", volumeLevel());
  writer.field("muted", volumeMuted());
  writer.field("line", volumeLine());
  writer.field("lineShown", volumeLineShown());
  writer.endObject();
  writer.key("keysDown");
  writer.beginArray();
  // Writes the indices of the held keys in ascending order, so equal key states give equal arrays.
  for (int key = 0; key < KEY_TABLE_SIZE; ++key) {
    if (gKeys[key]) writer.value(key);
  }
  writer.endArray();
}
