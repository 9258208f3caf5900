// Runs an application on the SDL2 backend.
#include "app/desktop_run.h"

#include <memory>

#include "app/application.h"
#include "app/platform/media_folder.h"
#include "app/platform/sdl_platform.h"

int runOnDesktop(const zoApplication& application) {
  if (!enterGameFolder(executablePath())) return 1;
  // Owned here for the run and gone before main returns: a static platform's destructor would
  // run inside exit(), wherever exit() is called from.
  auto platform = std::make_unique<SdlPlatform>();
  platform->setDesktopId(application.desktopId);
  gPlatform = platform.get();
  const int status = runApplication(application);
  gPlatform = nullptr;
  return status;
}
