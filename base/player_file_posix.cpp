// Replacing a player's file on POSIX systems: descriptors, links, modes and the folder's sync.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/player_file_system.h"

const char* const PATH_SEPARATORS = "/";

namespace {

constexpr int LINK_HOPS = 40;  // as the kernel's own limit for a path

int descriptor(kaSystemFile file) {
  return static_cast<int>(file);
}

}  // namespace

bool resolveLinks(const std::string& path, std::string& finalPath, int& error) {
  finalPath = path;
  for (int hop = 0; hop < LINK_HOPS; ++hop) {
    struct stat status;
    // A path that cannot be examined also ends the search successfully; targetStatus then tells a
    // missing file from a real error.
    if (lstat(finalPath.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return true;
    char target[4096];
    const ssize_t length = readlink(finalPath.c_str(), target, sizeof target);
    // readlink cuts a long target short without an error, so a completely filled buffer is taken
    // as too long.
    if (length < 0 || static_cast<size_t>(length) >= sizeof target) {
      error = length < 0 ? errno : ENAMETOOLONG;
      return false;
    }
    std::string next(target, static_cast<size_t>(length));
    // A relative target counts from the link's own folder: "cfg/a" pointing to "../b" becomes
    // "cfg/../b".
    if (next.empty() || next[0] != '/') {
      const size_t slash = finalPath.rfind('/');
      if (slash != std::string::npos) next = finalPath.substr(0, slash + 1) + next;
    }
    finalPath = next;
  }
  // Reached once forty links have been read in a row, even if the last one led to an ordinary
  // file.
  error = ELOOP;
  return false;
}

bool targetStatus(const std::string& finalPath, kaTargetStatus& status, int& error) {
  struct stat info;
  if (lstat(finalPath.c_str(), &info) != 0) {
    // Only ENOENT means the target is absent; other errors, such as a folder that may not be
    // searched, stop the replacement.
    if (errno != ENOENT) {
      error = errno;
      return false;
    }
    status = {kaTargetKind::ABSENT, 0};
    return true;
  }
  status.kind = S_ISREG(info.st_mode) ? kaTargetKind::REGULAR : kaTargetKind::OTHER;
  status.mode = static_cast<unsigned>(info.st_mode & 07777);
  return true;
}

// O_EXCL with O_NOFOLLOW: a name someone else made in the meantime is never written through.
kaSystemFile createNewFile(const std::string& path, int& error) {
  // The umask takes its bits from 0666, and O_CLOEXEC closes the descriptor in programs the game
  // executes.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) error = errno;
  return fd < 0 ? NO_SYSTEM_FILE : fd;
}

bool writeSystemFile(kaSystemFile file, const char* data, size_t size, int& error) {
  while (size > 0) {
    const ssize_t wrote = write(descriptor(file), data, size);
    // A signal interrupted the call before anything was written, so the same bytes are tried
    // again.
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // A write of zero bytes sets no errno, so a full disk is reported; going on could loop
      // forever.
      error = wrote < 0 ? errno : ENOSPC;
      return false;
    }
    // The system may take only part: if 4096 of 10000 bytes went out, the next round offers the
    // remaining 5904.
    data += wrote;
    size -= static_cast<size_t>(wrote);
  }
  return true;
}

bool setFileMode(kaSystemFile file, unsigned mode, int& error) {
  // Unlike the mode given to open, fchmod is not reduced by the umask, so the old file's bits
  // carry over exactly.
  if (fchmod(descriptor(file), static_cast<mode_t>(mode)) == 0) return true;
  error = errno;
  return false;
}

// EINVAL: a file system that cannot sync (some FUSE mounts); the data is as safe as it gets.
bool syncSystemFile(kaSystemFile file, int& error) {
  if (fsync(descriptor(file)) == 0 || errno == EINVAL) return true;
  error = errno;
  return false;
}

bool closeSystemFile(kaSystemFile file, int& error) {
  // On Linux the descriptor is already released after EINTR, and closing it again could hit a file
  // opened since.
  if (close(descriptor(file)) == 0 || errno == EINTR) return true;
  error = errno;
  return false;
}

bool renameOver(const std::string& from, const std::string& to, int& error) {
  // rename swaps the name in one step, so anyone opening the target gets the old file or the new
  // one.
  if (rename(from.c_str(), to.c_str()) == 0) return true;
  error = errno;
  return false;
}

void syncFolder(const std::string& folder) {
  // The rename is an entry in the folder, which needs its own fsync. Failures are ignored because
  // the new file is already in place.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

void removeFile(const std::string& path) {
  unlink(path.c_str());
}

// The names are collected before returning, so the caller can remove files while going through
// them.
std::vector<std::string> folderNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names.emplace_back(entry->d_name);
  }
  closedir(dir);
  return names;
}

long long currentProcessId() {
  return getpid();
}

// EPERM: the process is there, owned by someone else.
bool processIsRunning(long long processId) {
  // kill treats zero and negative numbers as process groups, and larger ones may not fit pid_t; a
  // file name can carry such numbers.
  if (processId <= 0 || processId > INT32_MAX) return false;
  // Signal 0 delivers nothing and only checks that the process exists.
  return kill(static_cast<pid_t>(processId), 0) == 0 || errno != ESRCH;
}

std::string systemErrorText(int error) {
  return std::strerror(error);
}
