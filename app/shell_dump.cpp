/*
 * Writes the shell's clock, window and keyboard state as key and value pairs into the caller's
 * JsonWriter, which must already be inside an object, since none is opened or closed here.
 */
#include "app/shell_dump.h"

#include "app/input.h"
#include "app/main_loop.h"
#include "app/platform/scripted_platform.h"
#include "app/window.h"

void writeShellDump(JsonWriter& writer) {
  writer.key("passes");
  writer.value(gScriptedPlatform ? gScriptedPlatform->passesRun() : 0u);
  writer.key("timeMs");
  writer.value(gTimeMs);
  writer.key("frameMs");
  writer.value(gFrameMs);
  writer.key("title");
  writer.value(getWindowTitle());
  writer.key("client");
  writer.beginArray();
  writer.value(gClientWidth);
  writer.value(gClientHeight);
  writer.endArray();
  writer.key("fullscreen");
  writer.value(gFullscreen);
  writer.key("keysDown");
  writer.beginArray();
  // Lists the indices of the held keys in ascending order.
  for (int key = 0; key < KEY_TABLE_SIZE; ++key) {
    if (gKeys[key]) writer.value(key);
  }
  writer.endArray();
}
