#include "base/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// O_NONBLOCK keeps open() from waiting for a FIFO's writer; once the file is known to be regular
// the flag is dropped again (it means nothing for regular files, but the stream should not carry
// it).
FILE* openRegularFile(const char* path, size_t limit) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
  } else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = errno;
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
