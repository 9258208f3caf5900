// Runs an application on the SDL2 backend.
#include "app/desktop_run.h"

#include "app/application.h"
#include "app/platform/media_folder.h"
#include "app/platform/sdl_platform.h"

int runOnDesktop(const zoApplication& application) {
  if (!enterGameFolder(executablePath())) return 1;
  static SdlPlatform platform;
  platform.setDesktopId(application.desktopId);
  gPlatform = &platform;
  return runApplication(application);
}
