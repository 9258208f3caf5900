#include "tests/app/private_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "tests/support/wait_until.h"

namespace {
std::string readWhole(const std::string& path) {
  std::string text;
  if (FILE* in = std::fopen(path.c_str(), "r")) {
    char buffer[512];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, got);
    std::fclose(in);
  }
  return text;
}

// In a forked child before exec: the descriptor writes to /dev/null from then on.
void sendToNull(int fd) {
  int null = open("/dev/null", O_WRONLY);
  if (null < 0) return;
  dup2(null, fd);
  close(null);
}

std::string describeStatus(int status) {
  if (WIFSIGNALED(status)) return "was ended by signal " + std::to_string(WTERMSIG(status));
  return "exited with status " + std::to_string(WEXITSTATUS(status));
}
}  // namespace

bool PrivateDisplay::installed(const char* program) {
  std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

bool PrivateDisplay::startXvfb(int width, int height, std::string& display) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  xvfb_ = fork();
  if (xvfb_ == 0) {
    dup2(fds[1], 3);
    sendToNull(STDERR_FILENO);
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
  display = ":" + std::string(number, std::strcspn(number, "\n"));
  setenv("DISPLAY", display.c_str(), 1);
  return true;
}

void PrivateDisplay::stopXvfb() {
  if (xvfb_ > 0) {
    kill(xvfb_, SIGTERM);
    waitpid(xvfb_, nullptr, 0);
    xvfb_ = -1;
  }
}

void PrivateDisplay::killServer(int signal) {
  if (xvfb_ <= 0) return;
  kill(xvfb_, signal);
  waitpid(xvfb_, nullptr, 0);
  xvfb_ = -1;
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
  // With several displays starting at once, now and then the number an Xvfb names never
  // answers a client: wait until one gets through, and start another Xvfb when it does not.
  const bool canAsk = installed("xprop");
  std::string display;
  for (int attempt = 0; attempt < 3 && display.empty(); ++attempt) {
    if (attempt > 0) stopXvfb();
    if (!startXvfb(width, height, display)) return false;
    if (!canAsk) break;
    bool answered = waitUntil(
        [this] {
          if (waitpid(xvfb_, nullptr, WNOHANG) == xvfb_) {
            xvfb_ = -1;
            return true;
          }
          return std::system("xprop -root >/dev/null 2>&1") == 0;
        },
        std::chrono::seconds(20));
    if (!answered || xvfb_ < 0) display.clear();
  }
  if (display.empty()) {
    why_ = "no Xvfb display answered";
    return false;
  }
  if (!windowManager) return true;
  // Openbox writes its messages to $XDG_CACHE_HOME/openbox/openbox.log, truncating it as it
  // starts: each instance gets a folder of its own, so parallel tests neither share the file
  // nor touch the user's.
  char cache[] = "/tmp/ironflag-openbox-XXXXXX";
  if (mkdtemp(cache)) cache_ = cache;
  bool exited = false;
  int status = 0;
  bool ready = false;
  for (int attempt = 0; attempt < 5 && !ready; ++attempt) {
    openbox_ = fork();
    if (openbox_ == 0) {
      sendToNull(STDOUT_FILENO);
      sendToNull(STDERR_FILENO);
      if (!cache_.empty()) setenv("XDG_CACHE_HOME", cache_.c_str(), 1);
      execlp("openbox", "openbox", static_cast<char*>(nullptr));
      _exit(127);
    }
    // The window manager is ready once it has put its check window on the root.
    exited = false;
    ready = waitUntil([&] {
      if (waitpid(openbox_, &status, WNOHANG) == openbox_) {
        exited = true;
        openbox_ = -1;
        return true;
      }
      return std::system(
                 "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0;
    });
    if (exited) ready = false;
  }
  if (ready) return true;
  std::string said = readWhole(cache_ + "/openbox/openbox.log");
  why_ = exited ? "openbox " + describeStatus(status) + " before it came up"
                : "openbox did not come up within " + std::to_string(GENEROUS_WAIT.count()) + " s";
  if (!said.empty()) why_ += "; it said: " + said;
  return false;
}

PrivateDisplay::~PrivateDisplay() {
  for (pid_t pid : {openbox_, xvfb_}) {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
  if (!cache_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(cache_, ignored);
  }
}
