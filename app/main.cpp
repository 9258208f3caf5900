// ironflag: the game on the SDL2 backend.
#include <cstdio>

#include "app/command_line.h"
#include "app/entry.h"
#include "app/platform/media_folder.h"
#include "app/platform/sdl_platform.h"

int main(int argc, char** argv) {
  CommandLine options = parseCommandLine(argc, argv);
  // Answered before the platform is created, so help and usage errors need no display.
  if (options.exits) {
    std::fputs(options.text.c_str(), options.onStandardError ? stderr : stdout);
    return options.exitCode;
  }
  gSwapIntervalRequest = options.swapInterval;
  enterExecutableFolderIfMediaMissing(executablePath());
  SdlPlatform platform;
  // The pointer refers to a local of main, which outlives the whole run inside ironflagEntry.
  gPlatform = &platform;
  return ironflagEntry();
}
