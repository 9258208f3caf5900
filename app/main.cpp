// ironflag: the game on the SDL2 backend.
#include "app/entry.h"
#include "app/platform/media_folder.h"
#include "app/platform/sdl_platform.h"

int main() {
  if (!enterGameFolder(executablePath())) return 1;
  SdlPlatform platform;
  gPlatform = &platform;
  return ironflagEntry();
}
