#include "base/whole_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/system.h"

// The descriptor is opened without waiting for a FIFO's writer (openForReading), and refused
// unless its file is regular.
FILE* openRegularFile(const char* path, size_t limit) {
  int fd = openForReading(path);
  if (fd < 0) return nullptr;
  struct stat status;
  int error = 0;
  if (fstat(fd, &status) != 0) {
    error = errno;
  } else if (S_ISDIR(status.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(status.st_mode)) {
    error = ENODEV;
  } else if (static_cast<uint64_t>(status.st_size) > limit) {
    error = EFBIG;
  }
  FILE* file = error == 0 ? fdopen(fd, "rb") : nullptr;
  if (file == nullptr) {
    if (error == 0) error = errno;
    close(fd);
    errno = error;
  }
  return file;
}

bool readWholeFile(const char* path, std::vector<uint8_t>& bytes, size_t limit) {
  bytes.clear();
  FILE* file = openRegularFile(path, limit);
  if (file == nullptr) return false;
  uint8_t chunk[65536];
  size_t got;
  bool tooLong = false;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    // A file that grows while it is read (a log being written) is refused as well.
    if (bytes.size() + got > limit) {
      tooLong = true;
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  const bool ok = !tooLong && !std::ferror(file);
  const int error = tooLong ? EFBIG : errno;
  std::fclose(file);
  if (!ok) {
    bytes.clear();
    errno = error;
  }
  return ok;
}

const char* fileErrorText(int error) {
  if (error == ENODEV) return "not a regular file";
  if (error == EFBIG) return "too large";
  return std::strerror(error);
}
