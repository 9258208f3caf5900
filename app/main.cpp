// ironflag: the game on the SDL2 backend.
#include "app/entry.h"
#include "app/platform/media_folder.h"
#include "app/platform/sdl_platform.h"

int main() {
  enterExecutableFolderIfMediaMissing(executablePath());
  SdlPlatform platform;
  gPlatform = &platform;
  return ironflagEntry();
}
