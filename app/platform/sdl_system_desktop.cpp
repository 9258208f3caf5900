// The SDL2 backend on a desktop: a compatibility context, and a watch on the X connection.
#include <SDL.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

#include "app/platform/sdl_system.h"

namespace {

// Xlib calls this when the connection to the X server breaks: the server ended or was killed.
// Its default handler calls exit(), and what exit() runs (destructors, the window's teardown)
// would talk to the dead server again; SDL's window teardown then waits for an answer for ever.
// Nothing can be shown any more, so the process says so on one line and ends at once.
int onDisplayConnectionLost(Display*) {
  std::fflush(stdout);
  static const char line[] = "ironflag: lost the connection to the display\n";
  ssize_t wrote = write(STDERR_FILENO, line, sizeof line - 1);
  (void)wrote;
  _exit(1);
}

}  // namespace

void requestGlContextProfile() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

void watchDisplayConnection(const char* driver) {
  if (driver != nullptr && SDL_strcmp(driver, "x11") == 0) {
    XSetIOErrorHandler(onDisplayConnectionLost);
  }
}

bool windowResizableFromOutside() {
  return true;
}
