// The SDL2 backend of the platform contract: one window with an OpenGL compatibility context
// (24 colour bits, 16 depth bits, double buffered), Windows virtual-key codes for the keys,
// Windows-1252 character messages from text input; game controllers arrive as keys too
// (sdl_controllers.h).
#pragma once

#include "app/platform/platform.h"
#include "app/platform/sdl_controllers.h"

union SDL_Event;
struct SDL_Window;

class SdlPlatform : public Platform {
 public:
  SdlPlatform();
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  bool registerWindowClass(const WindowClassDesc& desc) override;
  WindowHandle createWindow(uint32_t exStyle, const char* className, const char* title,
                            uint32_t style, int x, int y, int width, int height) override;
  void showWindow(WindowHandle window, int showCommand) override;
  bool setWindowPos(WindowHandle window, int insertAfter, int x, int y, int width, int height,
                    uint32_t flags) override;
  void setWindowText(WindowHandle window, const char* text) override;
  bool getWindowPlacement(WindowHandle window, WindowPlacement& placement) override;
  bool setWindowPlacement(WindowHandle window, const WindowPlacement& placement) override;
  void setWindowLong(WindowHandle window, int index, uint32_t value) override;
  void destroyWindow(WindowHandle window) override;
  int getDisplayRects(ScreenRect* rects, int capacity) override;

  DeviceContext getDC(WindowHandle window) override;
  void releaseDC(WindowHandle window, DeviceContext deviceContext) override;
  int choosePixelFormat(DeviceContext deviceContext, const PixelFormatDesc& desc) override;
  bool setPixelFormat(DeviceContext deviceContext, int format,
                      const PixelFormatDesc& desc) override;
  GlContext createGlContext(DeviceContext deviceContext) override;
  bool makeCurrent(DeviceContext deviceContext, GlContext context) override;
  void deleteGlContext(GlContext context) override;
  void swapBuffers(DeviceContext deviceContext) override;
  bool setSwapInterval(int interval) override;

  uint32_t tickCount() override;
  uint32_t timeGetTime() override;
  void sleep(uint32_t ms) override;

  bool peekMessage(PlatformMessage& message) override;
  void translateMessage(const PlatformMessage& message) override;
  intptr_t dispatchMessage(const PlatformMessage& message) override;
  void postQuitMessage(int exitCode) override;
  intptr_t sendMessage(WindowHandle window, uint32_t message, uintptr_t wParam,
                       intptr_t lParam) override;
  intptr_t defWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                         intptr_t lParam) override;

  void setCapture(WindowHandle window) override;
  void releaseCapture() override;
  bool getCursorPos(int& x, int& y) override;
  bool setCursorPos(int x, int y) override;

  void messageBeep(uint32_t type) override;
  bool getOpenFileName(char* buffer, int capacity) override;
  const char* lastError() override;

  // The name of the desktop entry the window belongs to, without ".desktop": given to the window
  // as its class (X11) and application id (Wayland), so that a desktop shows the entry's name
  // and icon for it. Takes effect for a window made afterwards; empty or null keeps SDL's
  // default, the executable's name.
  void setDesktopId(const char* id);

 protected:
  // Messages posted or queued by the backend, fetched before the real events. An outside
  // message is one the world sent (a key, a click, a size from the window manager), as opposed
  // to one the program made itself (its quit request, a translated character).
  bool queueMessage(const PlatformMessage& message, bool outside = false);
  bool queueMessageFirst(const PlatformMessage& message);
  // The one window, or null before createWindow.
  WindowHandle window() const { return window_; }
  // Sets the client size (0 in either side leaves the real window alone) and delivers the size
  // message at once, as a window manager's resize would.
  void resizeClient(int width, int height);
  // Screen position of the client area's top-left corner.
  void clientOrigin(int& x, int& y) const;
  // Pixel size of the window's OpenGL drawable.
  void drawableSize(int& width, int& height) const;
  // Whether the message peekMessage returned last came from outside the program.
  bool lastMessageFromOutside() const { return lastFromOutside_; }
  // Whether real keyboard, mouse and close events reach the queue.
  virtual bool takesRealInput() const { return true; }
  // Whether size changes the window manager makes reach the queue.
  virtual bool takesRealSizes() const { return true; }
  // Sees each real event that does not reach the queue, in a backend without real input.
  virtual void watchRealEvent(const SDL_Event&) {}
  // Full screen of the real window only, which the program is not told about; leaving it puts
  // the window back at the place and size it had, so that what the program asks of the window
  // afterwards finds it as it left it.
  void setRealFullscreen(bool on);

 private:
  bool ensureVideo();
  bool popQueued(PlatformMessage& message);
  bool convertEvent(const SDL_Event& event, PlatformMessage& message);
  bool convertKey(const SDL_Event& event, PlatformMessage& message);
  void queueText(const char* utf8);
  void queueKeyChanges(const KeyChanges& changes);
  void frameSizes(int& left, int& top, int& right, int& bottom);
  bool frameMayCome() const;
  void settleClientSize(int wantWidth, int wantHeight);
  bool takeSizeMessage(int width, int height, uintptr_t kind, PlatformMessage& message);
  void deliverSizeNow(int width, int height, uintptr_t kind);
  void limitClientSize(SDL_Window* sdl);
  bool clampToDrawableLimit(int& width, int& height) const;
  void shrinkToDrawableLimit(int& width, int& height);
  void setWindowSizeAndSettle(int width, int height);

  bool videoReady_ = false;
  bool framesAsked_ = false;
  int maxClientWidth_ = 0;  // what the OpenGL context can draw; 0 before it exists
  int maxClientHeight_ = 0;
  // The frame last reported while the window had one (left, top, right, bottom); see frameSizes.
  int knownFrame_[4] = {};
  bool frameKnown_ = false;
  char desktopId_[128] = {};
  WindowProcedure classProcedure_ = nullptr;
  char className_[64] = {};
  WindowHandle window_ = nullptr;
  SdlControllers controllers_;
  PlatformMessage queue_[MESSAGE_QUEUE_CAPACITY];
  bool queueOutside_[MESSAGE_QUEUE_CAPACITY] = {};
  bool lastFromOutside_ = false;
  bool realFullscreen_ = false;
  int realSavedX_ = 0, realSavedY_ = 0, realSavedWidth_ = 0, realSavedHeight_ = 0;
  int queueHead_ = 0;
  int queueCount_ = 0;
  char error_[256] = {};
};
