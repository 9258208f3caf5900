#include "tests/app/private_display.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/wait_until.h"

bool PrivateDisplay::installed(const char* program) {
  std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

bool PrivateDisplay::start(int width, int height, bool windowManager) {
  const char* needed[] = {"Xvfb", windowManager ? "openbox" : nullptr,
                          windowManager ? "xprop" : nullptr};
  for (const char* program : needed) {
    if (program && !installed(program)) {
      why_ = std::string(program) + " is not installed";
      return false;
    }
  }
  int fds[2];
  if (pipe(fds) != 0) return false;
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  xvfb_ = fork();
  if (xvfb_ == 0) {
    dup2(fds[1], 3);
    std::freopen("/dev/null", "w", stderr);
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-r", "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char number[16] = {};
  ssize_t got = read(fds[0], number, sizeof number - 1);  // Xvfb names its display when ready
  close(fds[0]);
  if (got <= 0) {
    why_ = "Xvfb did not start";
    return false;
  }
  std::string display = ":" + std::string(number, std::strcspn(number, "\n"));
  setenv("DISPLAY", display.c_str(), 1);
  if (!windowManager) return true;
  openbox_ = fork();
  if (openbox_ == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    execlp("openbox", "openbox", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The window manager is ready once it has put its check window on the root.
  bool exited = false;
  bool ready = waitUntil([&] {
    if (waitpid(openbox_, nullptr, WNOHANG) == openbox_) {
      exited = true;
      openbox_ = -1;
      return true;
    }
    return std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") ==
           0;
  });
  if (ready && !exited) return true;
  why_ = exited ? "openbox exited before it came up"
                : "openbox did not come up within " + std::to_string(GENEROUS_WAIT.count()) + " s";
  return false;
}

PrivateDisplay::~PrivateDisplay() {
  for (pid_t pid : {openbox_, xvfb_}) {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
}
