// The SDL2 backend.
//
// Index
//   Records and capacities
//   Keys: SDL scan codes to virtual-key codes, text to Windows-1252
//   Window class and window
//   Sizes: frame, settling, size messages
//   Device and OpenGL context
//   Clocks and sleep
//   Message queue
//   Mouse, beep, dialog, errors
#include "app/platform/sdl_platform.h"

#include <GL/gl.h>
#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <cassert>
#include <cstdio>
#include <cstring>

#include "app/platform/display_loss.h"
#include "app/platform/keycodes.h"
#include "app/platform/sdl_system.h"
#include "base/windows_1252.h"

// ---------------------------------------------------------------------------------------------
// Records and capacities
// ---------------------------------------------------------------------------------------------
namespace {
// How long a size change may take to reach the window under a window manager, which applies
// sizes asynchronously. Without one, sizes apply at once and nothing waits.
constexpr uint32_t SIZE_SETTLE_MS = 500;
constexpr uint32_t FRAME_WAIT_MS = 150;  // for the window manager's frame, once
}  // namespace

struct PlatformWindow {
  SDL_Window* sdl = nullptr;
  WindowProcedure procedure = nullptr;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  int deliveredWidth = -1;  // last size given to the window procedure
  int deliveredHeight = -1;
};

// ---------------------------------------------------------------------------------------------
// Keys: SDL scan codes to virtual-key codes, text to Windows-1252
// ---------------------------------------------------------------------------------------------
namespace {

int virtualKeyOf(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return 'A' + (code - SDL_SCANCODE_A);
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return '1' + (code - SDL_SCANCODE_1);
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) return VK_F1 + (code - SDL_SCANCODE_F1);
  if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) {
    return VK_NUMPAD0 + 1 + (code - SDL_SCANCODE_KP_1);
  }
  switch (code) {
    case SDL_SCANCODE_0:
      return '0';
    case SDL_SCANCODE_RETURN:
      return VK_RETURN;
    case SDL_SCANCODE_KP_ENTER:
      return VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
      return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE:
      return VK_BACK;
    case SDL_SCANCODE_TAB:
      return VK_TAB;
    case SDL_SCANCODE_SPACE:
      return VK_SPACE;
    case SDL_SCANCODE_MINUS:
      return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS:
      return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET:
      return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET:
      return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH:
      return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON:
      return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE:
      return VK_OEM_7;
    case SDL_SCANCODE_GRAVE:
      return VK_OEM_3;
    case SDL_SCANCODE_COMMA:
      return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD:
      return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH:
      return VK_OEM_2;
    case SDL_SCANCODE_INSERT:
      return VK_INSERT;
    case SDL_SCANCODE_HOME:
      return VK_HOME;
    case SDL_SCANCODE_PAGEUP:
      return VK_PRIOR;
    case SDL_SCANCODE_DELETE:
      return VK_DELETE;
    case SDL_SCANCODE_END:
      return VK_END;
    case SDL_SCANCODE_PAGEDOWN:
      return VK_NEXT;
    case SDL_SCANCODE_RIGHT:
      return VK_RIGHT;
    case SDL_SCANCODE_LEFT:
      return VK_LEFT;
    case SDL_SCANCODE_DOWN:
      return VK_DOWN;
    case SDL_SCANCODE_UP:
      return VK_UP;
    case SDL_SCANCODE_KP_0:
      return VK_NUMPAD0;
    case SDL_SCANCODE_KP_DIVIDE:
      return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY:
      return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS:
      return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS:
      return VK_ADD;
    case SDL_SCANCODE_KP_PERIOD:
      return VK_DECIMAL;
    case SDL_SCANCODE_KP_COMMA:
      return VK_SEPARATOR;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
      return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
      return VK_CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      return VK_MENU;
    default:
      return 0;
  }
}

// Characters the translated-message path makes from keys that give no text input.
int controlCharacterOf(uintptr_t virtualKey) {
  switch (virtualKey) {
    case VK_BACK:
      return 8;
    case VK_TAB:
      return 9;
    case VK_RETURN:
      return 13;
    case VK_ESCAPE:
      return 27;
    default:
      return 0;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Window class and window
// ---------------------------------------------------------------------------------------------
SdlPlatform::SdlPlatform() = default;

// The video subsystem is not shut down: the process ends right after, and the system closes the
// display connection. Closing it here would unload Mesa's driver while it still holds a few
// allocations, which the sanitizers' leak check, running later, could then neither name nor
// tell apart from the program's own.
SdlPlatform::~SdlPlatform() {
  controllers_.stop();
  if (window_) destroyWindow(window_);
}

namespace {

// Video drivers that show no window on any screen. SDL falls back to them when no display can be
// reached (DISPLAY unset, as over SSH), and the game would then run unseen and never end; they
// are used only when asked for by name in SDL_VIDEODRIVER, as tests of fixed-size drawing do.
constexpr const char* SCREENLESS_DRIVERS[] = {"offscreen", "dummy", "evdev"};

bool showsOnAScreen(const char* driver) {
  for (const char* screenless : SCREENLESS_DRIVERS) {
    if (SDL_strcasecmp(driver, screenless) == 0) return false;
  }
  return true;
}

// SDL's drivers that show a real window (X11, Wayland, KMS/DRM...), in its order of preference,
// as the comma-separated list its driver hint reads.
void screenDrivers(char* list, size_t capacity) {
  list[0] = '\0';
  size_t used = 0;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (driver == nullptr || !showsOnAScreen(driver)) continue;
    // The Wayland client finds its server only through XDG_RUNTIME_DIR; without it the driver
    // can never connect, and the client library prints a line of its own for trying.
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    if (SDL_strcasecmp(driver, "wayland") == 0 && (runtime == nullptr || runtime[0] == '\0'))
      continue;
    int wrote = std::snprintf(list + used, capacity - used, "%s%s", used > 0 ? "," : "", driver);
    if (wrote < 0 || static_cast<size_t>(wrote) >= capacity - used) break;
    used += static_cast<size_t>(wrote);
  }
}

}  // namespace

void SdlPlatform::setDesktopId(const char* id) {
  std::snprintf(desktopId_, sizeof desktopId_, "%s", id != nullptr ? id : "");
}

bool SdlPlatform::ensureVideo() {
  if (videoReady_) return true;
  // SDL 2 reads the class and the application id from its environment when video starts.
  if (desktopId_[0] != '\0') {
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", desktopId_, 1);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", desktopId_, 1);
  }
  watchForDisplayLoss();
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (requested == nullptr || requested[0] == '\0') {
    char drivers[256];
    screenDrivers(drivers, sizeof drivers);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers);
    if (drivers[0] == '\0' || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::snprintf(error_, sizeof error_, "no display to show it on (%s)",
                    drivers[0] == '\0' ? "SDL has no driver for one" : SDL_GetError());
      return false;
    }
  } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::snprintf(error_, sizeof error_, "%s", SDL_GetError());
    return false;
  }
  videoReady_ = true;
  if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) keepWatchingDisplay();
  // Without the game-controller layer the game still runs, from the keyboard.
  if (takesRealInput()) controllers_.start();
  return true;
}

bool SdlPlatform::registerWindowClass(const WindowClassDesc& desc) {
  assert(desc.procedure && desc.className && "registerWindowClass: procedure and name needed");
  if (className_[0] != '\0') {
    std::snprintf(error_, sizeof error_, "a window class is registered already");
    return false;
  }
  std::snprintf(className_, sizeof className_, "%s", desc.className);
  classProcedure_ = desc.procedure;
  return true;
}

WindowHandle SdlPlatform::createWindow(uint32_t exStyle, const char* className, const char* title,
                                       uint32_t style, int x, int y, int width, int height) {
  assert(!window_ && "createWindow: this backend has one window");
  if (std::strcmp(className, className_) != 0) {
    std::snprintf(error_, sizeof error_, "window class '%s' is not registered", className);
    return nullptr;
  }
  if (!ensureVideo()) return nullptr;
  // The pixel format the shell asks for; under X11 the visual is fixed when the window is made.
  // No depth buffer: the drawing order alone decides what covers what, and a software
  // rasteriser would clear and test one for nothing in every frame.
  requestGlContextProfile();
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if (windowResizableFromOutside()) flags |= SDL_WINDOW_RESIZABLE;
  if (!(style & WS_CAPTION)) flags |= SDL_WINDOW_BORDERLESS;
  int sdlX = x == CW_USEDEFAULT ? SDL_WINDOWPOS_UNDEFINED : x;
  int sdlY = x == CW_USEDEFAULT ? SDL_WINDOWPOS_UNDEFINED : y;
  SDL_Window* sdl = SDL_CreateWindow(title, sdlX, sdlY, width, height, flags);
  if (!sdl) {
    std::snprintf(error_, sizeof error_, "%s", SDL_GetError());
    return nullptr;
  }
  window_ = new PlatformWindow;
  window_->sdl = sdl;
  window_->procedure = classProcedure_;
  window_->style = style;
  window_->exStyle = exStyle;
  if (exStyle & WS_EX_TOPMOST) SDL_SetWindowAlwaysOnTop(sdl, SDL_TRUE);
  return window_;
}

void SdlPlatform::showWindow(WindowHandle window, int showCommand) {
  if (!window) return;
  SDL_Window* sdl = window->sdl;
  bool popup = !(window->style & WS_CAPTION);
  switch (showCommand) {
    case SW_HIDE:
      SDL_HideWindow(sdl);
      return;
    case SW_SHOWMINIMIZED:
      SDL_ShowWindow(sdl);
      SDL_MinimizeWindow(sdl);
      ownSizeChange(0, 0, SIZE_MINIMIZED);
      return;
    case SW_SHOWMAXIMIZED: {
      SDL_ShowWindow(sdl);
      SDL_Rect bounds;
      // A maximised window without a frame covers its whole screen: full screen.
      if (popup && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(sdl), &bounds) == 0) {
        SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
        settleClientSize(bounds.w, bounds.h);
      } else {
        SDL_MaximizeWindow(sdl);
        settleClientSize(-1, -1);
      }
      return;
    }
    default:
      SDL_ShowWindow(sdl);
      if (SDL_GetWindowFlags(sdl) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) {
        SDL_RestoreWindow(sdl);
      }
      settleClientSize(-1, -1);
      return;
  }
}

bool SdlPlatform::setWindowPos(WindowHandle window, int insertAfter, int x, int y, int width,
                               int height, uint32_t flags) {
  if (!window) return false;
  SDL_Window* sdl = window->sdl;
  if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    SDL_SetWindowAlwaysOnTop(sdl, insertAfter == HWND_TOPMOST ? SDL_TRUE : SDL_FALSE);
  }
  int left, top, right, bottom;
  frameSizes(left, top, right, bottom);
  if (!(flags & SWP_NOMOVE)) SDL_SetWindowPosition(sdl, x + left, y + top);
  int wantWidth = -1, wantHeight = -1;
  if (!(flags & SWP_NOSIZE)) {
    wantWidth = width - left - right > 1 ? width - left - right : 1;
    wantHeight = height - top - bottom > 1 ? height - top - bottom : 1;
    SDL_SetWindowSize(sdl, wantWidth, wantHeight);
  }
  if (flags & SWP_SHOWWINDOW) SDL_ShowWindow(sdl);
  settleClientSize(wantWidth, wantHeight);
  return true;
}

void SdlPlatform::setWindowText(WindowHandle window, const char* text) {
  if (window) SDL_SetWindowTitle(window->sdl, text);
}

bool SdlPlatform::getWindowPlacement(WindowHandle window, WindowPlacement& placement) {
  if (!window) return false;
  SDL_Window* sdl = window->sdl;
  uint32_t flags = SDL_GetWindowFlags(sdl);
  int left, top, right, bottom;
  frameSizes(left, top, right, bottom);
  int x, y, width, height;
  SDL_GetWindowPosition(sdl, &x, &y);
  SDL_GetWindowSize(sdl, &width, &height);
  placement.showCommand = (flags & SDL_WINDOW_MINIMIZED)   ? SW_SHOWMINIMIZED
                          : (flags & SDL_WINDOW_MAXIMIZED) ? SW_SHOWMAXIMIZED
                                                           : SW_SHOWNORMAL;
  placement.x = x - left;
  placement.y = y - top;
  placement.width = width + left + right;
  placement.height = height + top + bottom;
  return true;
}

bool SdlPlatform::setWindowPlacement(WindowHandle window, const WindowPlacement& placement) {
  if (!window) return false;
  SDL_Window* sdl = window->sdl;
  if (SDL_GetWindowFlags(sdl) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) {
    SDL_RestoreWindow(sdl);
  }
  int left, top, right, bottom;
  frameSizes(left, top, right, bottom);
  int width = placement.width - left - right > 1 ? placement.width - left - right : 1;
  int height = placement.height - top - bottom > 1 ? placement.height - top - bottom : 1;
  SDL_SetWindowPosition(sdl, placement.x + left, placement.y + top);
  SDL_SetWindowSize(sdl, width, height);
  settleClientSize(width, height);
  if (placement.showCommand != SW_SHOWNORMAL && placement.showCommand != SW_SHOWDEFAULT) {
    showWindow(window, placement.showCommand);
  }
  return true;
}

// Styles map onto SDL's window flags: a caption gives a frame; a popup without one has none.
// Taking the frame back also ends full screen, which only a frameless window can hold.
void SdlPlatform::setWindowLong(WindowHandle window, int index, uint32_t value) {
  if (!window) return;
  SDL_Window* sdl = window->sdl;
  if (index == GWL_STYLE) {
    window->style = value;
    bool framed = (value & WS_CAPTION) != 0;
    if (framed && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
      SDL_SetWindowFullscreen(sdl, 0);
    }
    SDL_SetWindowBordered(sdl, framed ? SDL_TRUE : SDL_FALSE);
    if (value & WS_VISIBLE) SDL_ShowWindow(sdl);
    settleClientSize(-1, -1);
  } else if (index == GWL_EXSTYLE) {
    window->exStyle = value;
    SDL_SetWindowAlwaysOnTop(sdl, (value & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
  }
}

void SdlPlatform::destroyWindow(WindowHandle window) {
  if (!window || window != window_) return;
  window->procedure(window, WM_DESTROY, 0, 0);
  SDL_DestroyWindow(window->sdl);
  delete window;
  window_ = nullptr;
}

// SDL counts the primary display as display 0.
int SdlPlatform::getDisplayRects(ScreenRect* rects, int capacity) {
  if (!ensureVideo()) return 0;
  int count = 0;
  const int displays = SDL_GetNumVideoDisplays();
  for (int i = 0; i < displays && count < capacity; ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    rects[count++] = {bounds.x, bounds.y, bounds.w, bounds.h};
  }
  return count;
}

// ---------------------------------------------------------------------------------------------
// Sizes: frame, settling, size messages
// ---------------------------------------------------------------------------------------------
// A window manager tells the frame's size some time after the window is first shown; without
// one there is no frame. The first question therefore waits a little for the answer. A window
// that gets its frame back after full screen reads as frameless until the window manager has
// framed it again, and SDL, which moves a window by its frame's corner, would misplace it by the
// frame as well: the answer is waited for, with a bound, and the frame the window had before
// stands for it if none comes. Otherwise restoring an outer rectangle would move the window and
// enlarge its client area by the frame on every round trip.
void SdlPlatform::frameSizes(int& left, int& top, int& right, int& bottom) {
  left = top = right = bottom = 0;
  if (!window_ || !(window_->style & WS_CAPTION) || !countsWindowFrame()) return;
  // Only the first question waits, and only where a window manager is there to answer it.
  const bool firstWait = !frameKnown_ && !framesAsked_ && frameMayCome();
  uint32_t start = SDL_GetTicks();
  for (;;) {
    if (SDL_GetWindowBordersSize(window_->sdl, &top, &left, &bottom, &right) != 0) {
      left = top = right = bottom = 0;
    }
    if (left + top + right + bottom > 0) {
      knownFrame_[0] = left;
      knownFrame_[1] = top;
      knownFrame_[2] = right;
      knownFrame_[3] = bottom;
      frameKnown_ = true;
      break;
    }
    // SDL places the window by its frame, so the real frame is worth its wait; only when it
    // does not come does the one it had before stand in.
    bool waited = SDL_GetTicks() - start > SIZE_SETTLE_MS;
    if (frameKnown_ && waited) {
      left = knownFrame_[0];
      top = knownFrame_[1];
      right = knownFrame_[2];
      bottom = knownFrame_[3];
      break;
    }
    if (!frameKnown_ && (!firstWait || SDL_GetTicks() - start > FRAME_WAIT_MS)) break;
    SDL_Delay(1);
    SDL_PumpEvents();
  }
  framesAsked_ = true;
}

// Whether a frame may be put round the window at all: the system's own answer (sdl_system.h);
// where nothing will answer, waiting for the frame would only hold back the first frame.
bool SdlPlatform::frameMayCome() const {
  return windowFrameMayCome(window_->sdl);
}

// Waits, with a bound, until the window has the wanted client size (any size when a side is
// negative), then tells the window procedure the size if it changed.
void SdlPlatform::settleClientSize(int wantWidth, int wantHeight) {
  if (!window_) return;
  clampToDrawableLimit(wantWidth, wantHeight);
  int width, height;
  uint32_t start = SDL_GetTicks();
  for (;;) {
    SDL_GetWindowSize(window_->sdl, &width, &height);
    bool reached = wantWidth < 0 || (width == wantWidth && height == wantHeight);
    if (reached || SDL_GetTicks() - start > SIZE_SETTLE_MS) break;
    SDL_Delay(1);
    SDL_PumpEvents();
  }
  if (SDL_GetWindowFlags(window_->sdl) & SDL_WINDOW_MINIMIZED) return;
  uintptr_t kind =
      (SDL_GetWindowFlags(window_->sdl) & SDL_WINDOW_MAXIMIZED) ? SIZE_MAXIMIZED : SIZE_RESTORED;
  ownSizeChange(width, height, kind);
}

void SdlPlatform::ownSizeChange(int width, int height, uintptr_t kind) {
  deliverSizeNow(width, height, kind);
}

void SdlPlatform::forgetDeliveredSize() {
  if (!window_) return;
  window_->deliveredWidth = -1;
  window_->deliveredHeight = -1;
}

void SdlPlatform::fitRealWindow(int width, int height) {
  if (!window_ || (SDL_GetWindowFlags(window_->sdl) & SDL_WINDOW_FULLSCREEN)) return;
  clampToDrawableLimit(width, height);
  if (width > 0 && height > 0) setWindowSizeAndSettle(width, height);
}

bool SdlPlatform::takeSizeMessage(int width, int height, uintptr_t kind, PlatformMessage& message) {
  if (!window_) return false;
  shrinkToDrawableLimit(width, height);
  if (width == window_->deliveredWidth && height == window_->deliveredHeight) return false;
  window_->deliveredWidth = width;
  window_->deliveredHeight = height;
  message.window = window_;
  message.message = WM_SIZE;
  message.wParam = kind;
  message.lParam = packWords(width, height);
  return true;
}

// Whether the size was beyond what the context can draw; it is made to fit.
bool SdlPlatform::clampToDrawableLimit(int& width, int& height) const {
  bool tooWide = maxClientWidth_ > 0 && width > maxClientWidth_;
  bool tooHigh = maxClientHeight_ > 0 && height > maxClientHeight_;
  if (tooWide) width = maxClientWidth_;
  if (tooHigh) height = maxClientHeight_;
  return tooWide || tooHigh;
}

// A client area beyond what the context can draw, set from outside, is sized back to the limit
// before anything is drawn at its size; width and height become the size the window then has.
void SdlPlatform::shrinkToDrawableLimit(int& width, int& height) {
  if (!clampToDrawableLimit(width, height)) return;
  setWindowSizeAndSettle(width, height);
}

// Sets the window's size and waits, at most SIZE_SETTLE_MS, until SDL reports it.
void SdlPlatform::setWindowSizeAndSettle(int width, int height) {
  SDL_SetWindowSize(window_->sdl, width, height);
  int realWidth, realHeight;
  uint32_t start = SDL_GetTicks();
  do {
    SDL_PumpEvents();
    SDL_GetWindowSize(window_->sdl, &realWidth, &realHeight);
  } while ((realWidth != width || realHeight != height) &&
           SDL_GetTicks() - start <= SIZE_SETTLE_MS);
}

void SdlPlatform::deliverSizeNow(int width, int height, uintptr_t kind) {
  PlatformMessage message;
  if (takeSizeMessage(width, height, kind, message)) dispatchMessage(message);
}

void SdlPlatform::resizeClient(int width, int height) {
  if (!window_) return;
  clampToDrawableLimit(width, height);
  if (width > 0 && height > 0) setWindowSizeAndSettle(width, height);
  deliverSizeNow(width, height, height == 0 ? SIZE_MINIMIZED : SIZE_RESTORED);
}

void SdlPlatform::clientOrigin(int& x, int& y) const {
  x = y = 0;
  if (window_) SDL_GetWindowPosition(window_->sdl, &x, &y);
}

void SdlPlatform::setRealFullscreen(bool on) {
  if (!window_ || on == realFullscreen_) return;
  SDL_Window* sdl = window_->sdl;
  realFullscreen_ = on;
  if (on) {
    SDL_GetWindowPosition(sdl, &realSavedX_, &realSavedY_);
    SDL_GetWindowSize(sdl, &realSavedWidth_, &realSavedHeight_);
    SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_SetWindowFullscreen(sdl, 0);
  SDL_SetWindowSize(sdl, realSavedWidth_, realSavedHeight_);
  SDL_SetWindowPosition(sdl, realSavedX_, realSavedY_);
  uint32_t start = SDL_GetTicks();
  int width, height;
  do {
    SDL_PumpEvents();
    SDL_GetWindowSize(sdl, &width, &height);
  } while ((width != realSavedWidth_ || height != realSavedHeight_) &&
           SDL_GetTicks() - start <= SIZE_SETTLE_MS);
}

void SdlPlatform::drawableSize(int& width, int& height) const {
  width = height = 0;
  if (window_) SDL_GL_GetDrawableSize(window_->sdl, &width, &height);
}

// ---------------------------------------------------------------------------------------------
// Device and OpenGL context
// ---------------------------------------------------------------------------------------------
DeviceContext SdlPlatform::getDC(WindowHandle window) {
  return window;
}

void SdlPlatform::releaseDC(WindowHandle, DeviceContext) {}

int SdlPlatform::choosePixelFormat(DeviceContext deviceContext, const PixelFormatDesc& desc) {
  constexpr uint32_t needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  if (!deviceContext || (desc.flags & needed) != needed || desc.pixelType != PFD_TYPE_RGBA) {
    std::snprintf(error_, sizeof error_, "no pixel format for an OpenGL RGBA window");
    return 0;
  }
  return 1;  // the one format this backend offers, fixed when the window was made
}

bool SdlPlatform::setPixelFormat(DeviceContext deviceContext, int format, const PixelFormatDesc&) {
  return deviceContext && format == 1;
}

GlContext SdlPlatform::createGlContext(DeviceContext deviceContext) {
  if (!deviceContext) {
    std::snprintf(error_, sizeof error_, "no window to create it for");
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(deviceContext->sdl);
  if (!context) {
    std::snprintf(error_, sizeof error_, "%s", SDL_GetError());
    return nullptr;
  }
  limitClientSize(deviceContext->sdl);
  // Mesa's software rasteriser reads the drawable's size again only after a swap. One swap of
  // the still empty window here lets the first frame see the size the window has by then.
  SDL_GL_SwapWindow(deviceContext->sdl);
  return static_cast<GlContext>(context);
}

// The largest client area the new (current) context can draw: its viewport limit, and the
// largest texture, since the game keeps a copy of the frame's still layers in one. A larger
// drawable is more than the driver can render (Mesa's software rasteriser crashes on a
// 32767 x 32767 window). Sizes this program asks for SDL keeps within the maximum; a window
// manager keeps the user's within it too, and without one the size messages take a larger size
// set from outside back (takeSizeMessage).
void SdlPlatform::limitClientSize(SDL_Window* sdl) {
  GLint viewport[2] = {0, 0}, texture = 0;
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
  maxClientWidth_ = viewport[0] < texture ? viewport[0] : texture;
  maxClientHeight_ = viewport[1] < texture ? viewport[1] : texture;
  if (maxClientWidth_ > 0 && maxClientHeight_ > 0) {
    SDL_SetWindowMaximumSize(sdl, maxClientWidth_, maxClientHeight_);
  }
}

bool SdlPlatform::makeCurrent(DeviceContext deviceContext, GlContext context) {
  SDL_Window* sdl = deviceContext ? deviceContext->sdl : (window_ ? window_->sdl : nullptr);
  if (SDL_GL_MakeCurrent(sdl, static_cast<SDL_GLContext>(context)) != 0) {
    std::snprintf(error_, sizeof error_, "%s", SDL_GetError());
    return false;
  }
  return true;
}

void SdlPlatform::deleteGlContext(GlContext context) {
  if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

void SdlPlatform::swapBuffers(DeviceContext deviceContext) {
  if (deviceContext) SDL_GL_SwapWindow(deviceContext->sdl);
}

bool SdlPlatform::setSwapInterval(int interval) {
  if (SDL_GL_SetSwapInterval(interval) != 0) {
    std::snprintf(error_, sizeof error_, "%s", SDL_GetError());
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Clocks and sleep: milliseconds since the system started, as the tick count counts them.
// ---------------------------------------------------------------------------------------------
uint32_t SdlPlatform::tickCount() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                               static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

uint32_t SdlPlatform::timeGetTime() {
  return tickCount();
}

void SdlPlatform::sleep(uint32_t ms) {
  SDL_Delay(ms);
}

// ---------------------------------------------------------------------------------------------
// Message queue
// ---------------------------------------------------------------------------------------------
bool SdlPlatform::queueMessage(const PlatformMessage& message, bool outside) {
  if (queueCount_ == MESSAGE_QUEUE_CAPACITY) return false;
  int at = (queueHead_ + queueCount_) % MESSAGE_QUEUE_CAPACITY;
  queue_[at] = message;
  queueOutside_[at] = outside;
  ++queueCount_;
  return true;
}

bool SdlPlatform::queueMessageFirst(const PlatformMessage& message) {
  if (queueCount_ == MESSAGE_QUEUE_CAPACITY) return false;
  queueHead_ = (queueHead_ + MESSAGE_QUEUE_CAPACITY - 1) % MESSAGE_QUEUE_CAPACITY;
  queue_[queueHead_] = message;
  queueOutside_[queueHead_] = false;
  ++queueCount_;
  return true;
}

bool SdlPlatform::popQueued(PlatformMessage& message) {
  if (queueCount_ == 0) return false;
  message = queue_[queueHead_];
  lastFromOutside_ = queueOutside_[queueHead_];
  queueHead_ = (queueHead_ + 1) % MESSAGE_QUEUE_CAPACITY;
  --queueCount_;
  return true;
}

bool SdlPlatform::peekMessage(PlatformMessage& message) {
  if (popQueued(message)) return true;
  if (!videoReady_) return false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (convertEvent(event, message)) {
      lastFromOutside_ = true;
      return true;
    }
    if (popQueued(message)) return true;
  }
  return false;
}

void SdlPlatform::pumpRealEvents() {
  if (!videoReady_) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    PlatformMessage message;
    if (convertEvent(event, message)) queueMessage(message, true);
  }
}

void SdlPlatform::queueText(const char* utf8) {
  const unsigned char* text = reinterpret_cast<const unsigned char*>(utf8);
  while (*text) {
    uint32_t codePoint;
    text += decodeUtf8(text, codePoint);
    int code = windows1252Of(codePoint);
    if (code <= 0) continue;
    PlatformMessage message;
    message.window = window_;
    message.message = WM_CHAR;
    message.wParam = static_cast<uintptr_t>(code);
    message.lParam = 1;
    queueMessage(message, true);
  }
}

// Controller keys carry no scan code.
void SdlPlatform::queueKeyChanges(const KeyChanges& changes) {
  for (int i = 0; i < changes.count; ++i) {
    const KeyChange& change = changes.items[i];
    PlatformMessage message;
    message.window = window_;
    message.message = change.down ? WM_KEYDOWN : WM_KEYUP;
    message.wParam = static_cast<uintptr_t>(change.key);
    message.lParam = packKeyState(0, !change.down || change.repeat, !change.down);
    queueMessage(message, true);
  }
}

bool SdlPlatform::convertKey(const SDL_Event& event, PlatformMessage& message) {
  int key = virtualKeyOf(event.key.keysym.scancode);
  if (key == 0) return false;
  bool down = event.type == SDL_KEYDOWN;
  bool repeat = event.key.repeat != 0;
  if (!controllers_.keyboardKey(key, down, repeat)) return false;
  bool system = key == VK_MENU || key == VK_F10 || (event.key.keysym.mod & KMOD_ALT);
  message.window = window_;
  message.message =
      down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  message.wParam = static_cast<uintptr_t>(key);
  message.lParam = packKeyState(event.key.keysym.scancode, !down || repeat, !down);
  return true;
}

bool SdlPlatform::convertEvent(const SDL_Event& event, PlatformMessage& message) {
  if (!window_) return false;
  if (event.type == SDL_WINDOWEVENT) {
    // A backend that takes no real sizes still hears of the close request below.
    if (!takesRealSizes() && event.window.event != SDL_WINDOWEVENT_CLOSE) {
      watchRealEvent(event);
      return false;
    }
    int width, height;
    SDL_GetWindowSize(window_->sdl, &width, &height);
    switch (event.window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESIZED:
      case SDL_WINDOWEVENT_RESTORED:
        return takeSizeMessage(width, height, SIZE_RESTORED, message);
      case SDL_WINDOWEVENT_MAXIMIZED:
        return takeSizeMessage(width, height, SIZE_MAXIMIZED, message);
      case SDL_WINDOWEVENT_MINIMIZED:
        return takeSizeMessage(0, 0, SIZE_MINIMIZED, message);
      case SDL_WINDOWEVENT_CLOSE:
        break;
      default:
        return false;
    }
  }
  if (!takesRealInput()) {
    watchRealEvent(event);
    return false;
  }
  KeyChanges changes;
  if (controllers_.handleEvent(event, changes)) {
    queueKeyChanges(changes);
    return false;
  }
  message.window = window_;
  switch (event.type) {
    case SDL_QUIT:
    case SDL_WINDOWEVENT:  // only the close request gets here
      message.message = WM_CLOSE;
      message.wParam = 0;
      message.lParam = 0;
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return convertKey(event, message);
    case SDL_TEXTINPUT:
      queueText(event.text.text);
      return false;
    case SDL_MOUSEMOTION:
      message.message = WM_MOUSEMOVE;
      message.wParam = ((event.motion.state & SDL_BUTTON_LMASK) ? MK_LBUTTON : 0) |
                       ((event.motion.state & SDL_BUTTON_RMASK) ? MK_RBUTTON : 0);
      message.lParam = packWords(event.motion.x, event.motion.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = event.type == SDL_MOUSEBUTTONDOWN;
      if (event.button.button == SDL_BUTTON_LEFT) {
        message.message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      } else if (event.button.button == SDL_BUTTON_RIGHT) {
        message.message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      } else {
        return false;
      }
      uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
      message.wParam = ((buttons & SDL_BUTTON_LMASK) ? MK_LBUTTON : 0) |
                       ((buttons & SDL_BUTTON_RMASK) ? MK_RBUTTON : 0);
      message.lParam = packWords(event.button.x, event.button.y);
      return true;
    }
    default:
      return false;
  }
}

// Key-down messages of keys that give no text input get their character message here, ahead of
// everything else still queued, as the translated-message path would post it.
void SdlPlatform::translateMessage(const PlatformMessage& message) {
  if (message.message != WM_KEYDOWN) return;
  int code = controlCharacterOf(message.wParam);
  if (code == 0) return;
  PlatformMessage character;
  character.window = message.window;
  character.message = WM_CHAR;
  character.wParam = static_cast<uintptr_t>(code);
  character.lParam = message.lParam;
  queueMessageFirst(character);
}

intptr_t SdlPlatform::dispatchMessage(const PlatformMessage& message) {
  if (!message.window || !message.window->procedure) return 0;
  return message.window->procedure(message.window, message.message, message.wParam, message.lParam);
}

void SdlPlatform::postQuitMessage(int exitCode) {
  PlatformMessage quit;
  quit.message = WM_QUIT;
  quit.wParam = static_cast<uintptr_t>(exitCode);
  queueMessage(quit);
}

intptr_t SdlPlatform::sendMessage(WindowHandle window, uint32_t message, uintptr_t wParam,
                                  intptr_t lParam) {
  if (!window || !window->procedure) return 0;
  return window->procedure(window, message, wParam, lParam);
}

intptr_t SdlPlatform::defWindowProc(WindowHandle, uint32_t, uintptr_t, intptr_t) {
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse, beep, dialog, errors
// ---------------------------------------------------------------------------------------------
void SdlPlatform::setCapture(WindowHandle window) {
  if (window) SDL_CaptureMouse(SDL_TRUE);
}

void SdlPlatform::releaseCapture() {
  if (videoReady_) SDL_CaptureMouse(SDL_FALSE);
}

bool SdlPlatform::getCursorPos(int& x, int& y) {
  if (!videoReady_) return false;
  SDL_GetGlobalMouseState(&x, &y);
  return true;
}

bool SdlPlatform::setCursorPos(int x, int y) {
  return videoReady_ && SDL_WarpMouseGlobal(x, y) == 0;
}

// No sound device is tied to the window system here: the terminal's bell stands in for it.
void SdlPlatform::messageBeep(uint32_t) {
  std::fputc('\a', stderr);
}

// SDL has no file dialog, and no helper program is used.
bool SdlPlatform::getOpenFileName(char* buffer, int capacity) {
  if (buffer && capacity > 0) buffer[0] = '\0';
  return false;
}

const char* SdlPlatform::lastError() {
  return error_;
}
