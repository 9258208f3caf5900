// The SDL2 backend on a desktop: a compatibility context, a watch on the X connection, and
// whether a window manager frames the window.
#include <SDL.h>
#include <SDL_syswm.h>
#include <unistd.h>

#include <cstdio>

#include "app/platform/sdl_system.h"

// Xlib only where SDL has its X11 driver.
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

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
#endif

void requestGlContextProfile() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

void watchDisplayConnection(const char* driver) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (driver != nullptr && SDL_strcmp(driver, "x11") == 0) {
    XSetIOErrorHandler(onDisplayConnectionLost);
  }
#else
  (void)driver;
#endif
}

bool windowResizableFromOutside() {
  return true;
}

// Under X11 a window manager that can tell the frame's size (SDL reads it from
// _NET_FRAME_EXTENTS) announces itself on the root window with _NET_SUPPORTING_WM_CHECK; on a
// bare X server nothing answers, and waiting for the frame would only hold back the first frame.
// Other drivers are taken to frame their windows.
bool windowFrameMayCome(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) return true;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &count, &after, &data);
  if (data != nullptr) XFree(data);
  return status == Success && type == XA_WINDOW && count == 1;
#else
  (void)window;
  return true;
#endif
}
