// Losing the X server. Xlib calls its I/O error handler when the connection breaks; its default
// handler prints its own lines and calls exit(), and what exit() runs (destructors, the window's
// teardown) would talk to the dead server again. A GL driver that talks to the server through
// XCB can instead read a reply the server never sent and fault (Mesa's GLX while SDL creates the
// window). Both end here: one line, status 1, at once.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/platform/display_loss.h"

namespace {

// A fault, and a write to the server's closed socket (where the library does not ask for
// EPIPE instead).
constexpr int FAULT_SIGNALS[] = {SIGSEGV, SIGBUS, SIGPIPE};
constexpr size_t FAULT_KINDS = sizeof FAULT_SIGNALS / sizeof FAULT_SIGNALS[0];

struct sigaction gPreviousFault[FAULT_KINDS];
bool gWatching = false;
// The local X server's socket, abstract and in the file system, found before any fault.
sockaddr_un gAbstractSocket{}, gPathSocket{};
socklen_t gAbstractLength = 0;
bool gLocalServer = false;

[[noreturn]] void endForLostDisplay() {
  static const char line[] = "ironflag: lost the connection to the display\n";
  ssize_t wrote = write(STDERR_FILENO, line, sizeof line - 1);
  (void)wrote;
  _exit(1);
}

int onDisplayConnectionLost(Display*) {
  std::fflush(stdout);
  endForLostDisplay();
}

// ":N" or ":N.S" (or "unix:N"): a server on this machine with a socket to try.
void findLocalServer() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr) return;
  if (std::strncmp(display, "unix:", 5) == 0) display += 4;
  if (display[0] != ':') return;
  char number[16];
  size_t length = 0;
  for (const char* c = display + 1; *c >= '0' && *c <= '9' && length + 1 < sizeof number; ++c)
    number[length++] = *c;
  number[length] = '\0';
  if (length == 0) return;
  gPathSocket.sun_family = AF_UNIX;
  std::snprintf(gPathSocket.sun_path, sizeof gPathSocket.sun_path, "/tmp/.X11-unix/X%s", number);
  gAbstractSocket.sun_family = AF_UNIX;
  std::snprintf(gAbstractSocket.sun_path + 1, sizeof gAbstractSocket.sun_path - 1,
                "/tmp/.X11-unix/X%s", number);
  gAbstractLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 +
                                           std::strlen(gPathSocket.sun_path));
  gLocalServer = true;
}

// Only calls that are safe in a signal handler.
bool answers(const sockaddr_un& address, socklen_t length) {
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return true;  // cannot tell: not the display's fault
  const bool connected = connect(probe, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  close(probe);
  return connected;
}

bool displayServerGone() {
  if (!gLocalServer) return false;
  return !answers(gAbstractSocket, gAbstractLength) &&
         !answers(gPathSocket, static_cast<socklen_t>(sizeof gPathSocket));
}

// A server that is shutting down drops its clients before it stops listening: it is given a
// second to go before the fault is called the program's own.
bool displayServerGoing() {
  for (int check = 0; check < 20; ++check) {
    if (displayServerGone()) return true;
    const timespec pause = {0, 50'000'000};
    nanosleep(&pause, nullptr);
  }
  return false;
}

// A fault with the server still there is the program's own: the handler that was there before
// takes it (a faulting instruction runs again on return; a broken pipe is raised again).
void onFault(int signal) {
  if (displayServerGoing()) endForLostDisplay();
  for (size_t i = 0; i < FAULT_KINDS; ++i) {
    if (FAULT_SIGNALS[i] == signal) sigaction(signal, &gPreviousFault[i], nullptr);
  }
  if (signal == SIGPIPE) raise(SIGPIPE);
}

}  // namespace

void watchForDisplayLoss() {
  XSetIOErrorHandler(onDisplayConnectionLost);
  if (gWatching) return;
  gWatching = true;
  findLocalServer();
  if (!gLocalServer) return;
  struct sigaction action {};
  action.sa_handler = onFault;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_NODEFER;
  for (size_t i = 0; i < FAULT_KINDS; ++i) sigaction(FAULT_SIGNALS[i], &action, &gPreviousFault[i]);
}

void keepWatchingDisplay() {
  XSetIOErrorHandler(onDisplayConnectionLost);
}
