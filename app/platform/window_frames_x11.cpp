// Under X11 a window manager that can tell the frame's size (SDL reads it from
// _NET_FRAME_EXTENTS) announces itself on the root window with _NET_SUPPORTING_WM_CHECK; on a
// bare X server nothing answers. Other SDL video drivers are taken to frame their windows.
#include "app/platform/sdl_system.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

bool windowFrameMayCome(SDL_Window* window) {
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
}
