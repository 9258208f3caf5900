// The SDL backend's X11 part: Xlib's I/O error handler.
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/platform/sdl_display_watch.h"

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

void watchDisplayConnection(const char* videoDriver) {
  if (videoDriver != nullptr && std::strcmp(videoDriver, "x11") == 0) {
    XSetIOErrorHandler(onDisplayConnectionLost);
  }
}
