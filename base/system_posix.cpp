// The operating-system functions on POSIX systems (Linux).
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "base/system.h"

extern char** environ;

namespace {

bool isAbsolute(const char* path) {
  return path != nullptr && path[0] == '/';
}

// $variable/ironflag..., else $HOME/homeRelative/ironflag..., else "".
std::string xdgFolder(const char* variable, const char* homeRelative, const char* below) {
  const char* value = std::getenv(variable);
  if (isAbsolute(value)) return std::string(value) + below;
  const char* home = std::getenv("HOME");
  if (isAbsolute(home)) return std::string(home) + homeRelative + below;
  return {};
}

}  // namespace

std::string executablePath() {
  char buffer[4096];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return "";
  return std::string(buffer, static_cast<size_t>(length));
}

bool isAbsolutePath(const std::string& path) {
  return !path.empty() && path[0] == '/';
}

std::string workingFolder() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool enterFolder(const std::string& folder) {
  return chdir(folder.c_str()) == 0;
}

std::string playerSettingsFolder() {
  return xdgFolder("XDG_CONFIG_HOME", "/.config", "/ironflag");
}

std::string playerLevelsFolder() {
  return xdgFolder("XDG_DATA_HOME", "/.local/share", "/ironflag/levels");
}

// O_NONBLOCK keeps open() from waiting for a FIFO's writer; it is dropped again at once (it
// means nothing for the regular files that are read, and a stream should not carry it).
int openForReading(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

bool makeFolder(const char* path) {
  return ::mkdir(path, 0700) == 0;
}

bool startProgram(const char* program, const char* const* arguments) {
  pid_t pid = 0;
  return posix_spawn(&pid, program, nullptr, nullptr, const_cast<char* const*>(arguments),
                     environ) == 0;
}

void collectEndedPrograms() {
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

std::tm utcTime(std::time_t when) {
  std::tm parts{};
  gmtime_r(&when, &parts);
  return parts;
}

// A POSIX program always has a standard error the player can see or redirect.
void startErrorLines(const char*) {}

int endProgram(int status) {
  return status;
}
