// The platform contract: every operation the shell asks of the operating system, and nothing
// more. Messages carry the Windows message numbers, and their wParam/lParam are packed as
// Windows packs them, so that the window procedure reads them exactly as a Windows program
// would. Two backends implement the contract: SdlPlatform (a real SDL2 window with an OpenGL
// compatibility context) and, in the replay room (app/replay/), ScriptedPlatform (the same
// window, a virtual clock and messages from a script). Each executable selects one through
// gPlatform before the entry function runs; the shell never knows which one it talks to.
//
// Index
//   Capacities
//   Message numbers and packing
//   Window styles, show commands, placement flags, pixel format flags
//   Handles and records
//   Platform: the operations
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Capacities
// ---------------------------------------------------------------------------------------------
constexpr int MESSAGE_QUEUE_CAPACITY = 4096;  // posted and scripted messages not yet fetched
constexpr int WINDOW_TITLE_CAPACITY = 256;    // bytes of a window title, terminator included

// ---------------------------------------------------------------------------------------------
// Message numbers and packing
// ---------------------------------------------------------------------------------------------
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_SIZE = 0x0005;  // lParam: client width (low word), height (high word)
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;     // wParam: exit code; never dispatched
constexpr uint32_t WM_KEYDOWN = 0x0100;  // wParam: virtual-key code; lParam: see below
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;        // wParam: character code (Windows-1252)
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;  // keys held with Alt, and F10
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;  // lParam: client x (low word), y from the top (high)
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;

constexpr uintptr_t SIZE_RESTORED = 0;  // wParam of WM_SIZE
constexpr uintptr_t SIZE_MINIMIZED = 1;
constexpr uintptr_t SIZE_MAXIMIZED = 2;
constexpr uintptr_t MK_LBUTTON = 0x0001;  // wParam bits of mouse messages
constexpr uintptr_t MK_RBUTTON = 0x0002;

// Key messages: bits 0-15 repeat count (1), bits 16-23 scan code, bit 30 the previous key state
// (set for auto-repeats and for key-up), bit 31 the transition state (set for key-up).
constexpr uint32_t KEY_PREVIOUS_STATE_BIT = 1u << 30;
constexpr uint32_t KEY_TRANSITION_BIT = 1u << 31;

inline intptr_t packWords(int low, int high) {
  return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(low)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16));
}
inline int lowWord(intptr_t value) {
  return static_cast<uint16_t>(value & 0xFFFF);
}
inline int highWord(intptr_t value) {
  return static_cast<uint16_t>((value >> 16) & 0xFFFF);
}
inline int signedLowWord(intptr_t value) {
  return static_cast<int16_t>(value & 0xFFFF);
}
inline int signedHighWord(intptr_t value) {
  return static_cast<int16_t>((value >> 16) & 0xFFFF);
}
inline intptr_t packKeyState(int scanCode, bool previouslyDown, bool released) {
  uint32_t bits = 1u | (static_cast<uint32_t>(scanCode & 0xFF) << 16);
  if (previouslyDown) bits |= KEY_PREVIOUS_STATE_BIT;
  if (released) bits |= KEY_TRANSITION_BIT;
  return static_cast<intptr_t>(bits);
}

// ---------------------------------------------------------------------------------------------
// Window styles, show commands, placement flags, pixel format flags
// ---------------------------------------------------------------------------------------------
constexpr uint32_t CS_OWNDC = 0x0020;
constexpr uint32_t WS_POPUP = 0x80000000u;
constexpr uint32_t WS_VISIBLE = 0x10000000u;
constexpr uint32_t WS_CAPTION = 0x00C00000u;
constexpr uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000u;  // caption, menu, sizing border, boxes
constexpr uint32_t WS_EX_TOPMOST = 0x00000008u;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWDEFAULT = 10;

constexpr int HWND_TOP = 0;  // insert-after values of setWindowPos
constexpr int HWND_TOPMOST = -1;
constexpr int HWND_NOTOPMOST = -2;
constexpr uint32_t SWP_NOSIZE = 0x0001;
constexpr uint32_t SWP_NOMOVE = 0x0002;
constexpr uint32_t SWP_SHOWWINDOW = 0x0040;

constexpr uint32_t PFD_DOUBLEBUFFER = 0x00000001;
constexpr uint32_t PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr uint32_t PFD_SUPPORT_OPENGL = 0x00000020;
constexpr uint8_t PFD_TYPE_RGBA = 0;
constexpr uint8_t PFD_MAIN_PLANE = 0;

constexpr uint32_t MB_ALERT = 1;  // the beep a failed class registration sounds

// ---------------------------------------------------------------------------------------------
// Handles and records
// ---------------------------------------------------------------------------------------------
struct PlatformWindow;  // defined by the backend
struct PlatformGlContext;
using WindowHandle = PlatformWindow*;
using DeviceContext = PlatformWindow*;  // every window owns its device context (CS_OWNDC)
using GlContext = PlatformGlContext*;

using WindowProcedure = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t wParam,
                                     intptr_t lParam);

struct PlatformMessage {
  WindowHandle window = nullptr;  // null for WM_QUIT
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// The window class: default icon, arrow cursor, black background and no menu are implied.
struct WindowClassDesc {
  uint32_t style = 0;
  WindowProcedure procedure = nullptr;
  const char* className = nullptr;
};

// The restored ("normal") outer rectangle and how the window is shown.
struct WindowPlacement {
  int showCommand = SW_SHOWNORMAL;
  int x = 0, y = 0, width = 0, height = 0;
};

// A rectangle on the desktop: top-left corner, y downwards, and size, in pixels.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

struct PixelFormatDesc {
  uint16_t size = 40;
  uint16_t version = 1;
  uint32_t flags = 0;
  uint8_t pixelType = PFD_TYPE_RGBA;
  uint8_t colorBits = 0;
  uint8_t depthBits = 0;
  uint8_t layerType = PFD_MAIN_PLANE;
};

// ---------------------------------------------------------------------------------------------
// Platform: the operations. Sizes given to createWindow, setWindowPos and the placement are
// outer sizes (frame included); WM_SIZE reports client sizes. Size messages reach the window
// procedure synchronously inside every call that changes the client size, and from the message
// queue when the size changes from outside; the same size is never reported twice in a row.
// ---------------------------------------------------------------------------------------------
class Platform {
 public:
  virtual ~Platform() = default;

  // Window class and window
  virtual bool registerWindowClass(const WindowClassDesc& desc) = 0;
  virtual WindowHandle createWindow(uint32_t exStyle, const char* className, const char* title,
                                    uint32_t style, int x, int y, int width, int height) = 0;
  virtual void showWindow(WindowHandle window, int showCommand) = 0;
  virtual bool setWindowPos(WindowHandle window, int insertAfter, int x, int y, int width,
                            int height, uint32_t flags) = 0;
  virtual void setWindowText(WindowHandle window, const char* text) = 0;
  virtual bool getWindowPlacement(WindowHandle window, WindowPlacement& placement) = 0;
  virtual bool setWindowPlacement(WindowHandle window, const WindowPlacement& placement) = 0;
  virtual void setWindowLong(WindowHandle window, int index, uint32_t value) = 0;
  virtual void destroyWindow(WindowHandle window) = 0;
  // The displays' desktop rectangles, the primary display first; how many were written (at
  // most capacity, 0 when none is known).
  virtual int getDisplayRects(ScreenRect* rects, int capacity) = 0;

  // Device context and OpenGL context
  virtual DeviceContext getDC(WindowHandle window) = 0;
  virtual void releaseDC(WindowHandle window, DeviceContext deviceContext) = 0;
  virtual int choosePixelFormat(DeviceContext deviceContext, const PixelFormatDesc& desc) = 0;
  virtual bool setPixelFormat(DeviceContext deviceContext, int format,
                              const PixelFormatDesc& desc) = 0;
  virtual GlContext createGlContext(DeviceContext deviceContext) = 0;
  virtual bool makeCurrent(DeviceContext deviceContext, GlContext context) = 0;
  virtual void deleteGlContext(GlContext context) = 0;
  virtual void swapBuffers(DeviceContext deviceContext) = 0;
  // How many vertical blanks each swap of the current context waits for (0: none, 1: vsync);
  // false when the driver refuses. Never called, the driver's default stands.
  virtual bool setSwapInterval(int interval) = 0;

  // Clocks (milliseconds, wrapping modulo 2^32) and sleep
  virtual uint32_t tickCount() = 0;
  virtual uint32_t timeGetTime() = 0;
  virtual void sleep(uint32_t ms) = 0;

  // Message queue
  virtual bool peekMessage(PlatformMessage& message) = 0;  // fetches with removal
  virtual void translateMessage(const PlatformMessage& message) = 0;
  virtual intptr_t dispatchMessage(const PlatformMessage& message) = 0;
  virtual void postQuitMessage(int exitCode) = 0;
  virtual intptr_t sendMessage(WindowHandle window, uint32_t message, uintptr_t wParam,
                               intptr_t lParam) = 0;
  virtual intptr_t defWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                                 intptr_t lParam) = 0;

  // Mouse
  virtual void setCapture(WindowHandle window) = 0;
  virtual void releaseCapture() = 0;
  virtual bool getCursorPos(int& x, int& y) = 0;  // screen coordinates
  virtual bool setCursorPos(int x, int y) = 0;

  // Alert beep, open-file dialog, and the reason of the last failed call
  virtual void messageBeep(uint32_t type) = 0;
  virtual bool getOpenFileName(char* buffer, int capacity) = 0;
  virtual const char* lastError() = 0;
};

extern Platform* gPlatform;  // selected by main() before the entry function runs
