// A test's own X server: Xvfb on a free display, optionally with openbox as window manager, and
// DISPLAY pointing at it. Tests that depend on keyboard focus or on a window manager use one, so
// that windows of tests running in parallel cannot interfere.
#pragma once

#include <sys/types.h>

#include <string>

class PrivateDisplay {
 public:
  PrivateDisplay() = default;
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;
  ~PrivateDisplay();

  // Starts Xvfb (and openbox), then sets DISPLAY. False when a program is missing or did not
  // come up; why() says which.
  bool start(int width, int height, bool windowManager);
  const std::string& why() const { return why_; }

  static bool installed(const char* program);
  // Ends the X server at once with the signal, as a crash of the display server would, and
  // reaps it; the display stays named in DISPLAY.
  void killServer(int signal);

 private:
  bool startXvfb(int width, int height, std::string& display);  // sets DISPLAY
  void stopXvfb();

  pid_t xvfb_ = -1;
  pid_t openbox_ = -1;
  std::string cache_;  // openbox's own cache folder, removed with the display
  std::string why_;
};
