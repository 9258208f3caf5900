#include "app/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/system.h"

namespace {

std::string failure(const char* what, int error) {
  return std::string(what) + ": " + std::strerror(error);
}

bool writeAll(int fd, std::string_view text, int& error) {
  while (!text.empty()) {
    const ssize_t wrote = ::write(fd, text.data(), text.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      error = wrote < 0 ? errno : ENOSPC;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(wrote));
  }
  return true;
}

}  // namespace

bool readSettingsFile(const std::string& path, size_t limit, std::string& text, std::string& why) {
  text.clear();
  why.clear();
  const int fd = openForReading(path.c_str());
  if (fd < 0) {
    // No file, or a file where a folder above it should be: nothing to read. Saving will
    // name the second.
    if (errno != ENOENT && errno != ENOTDIR) why = failure("cannot open", errno);
    return false;
  }
  std::vector<char> buffer(limit + 1);
  size_t got = 0;
  while (got < buffer.size()) {
    const ssize_t read = ::read(fd, buffer.data() + got, buffer.size() - got);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) {
      why = failure("cannot read", errno);
      ::close(fd);
      return false;
    }
    if (read == 0) break;
    got += static_cast<size_t>(read);
  }
  ::close(fd);
  text.assign(buffer.data(), got);
  return true;
}

bool makeFolders(const std::string& folder, std::string& why) {
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at < folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (makeFolder(part.c_str()) || errno == EEXIST) continue;
    why = failure(("cannot create " + part).c_str(), errno);
    return false;
  }
  struct stat info;
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    why = "cannot create " + folder + ": not a folder";
    return false;
  }
  return true;
}

bool replaceFile(const std::string& path, std::string_view text, std::string& why,
                 TempFileMaker makeTemp) {
  std::string name = path + ".XXXXXX";
  std::vector<char> pathTemplate(name.begin(), name.end());
  pathTemplate.push_back('\0');
  const int fd =
      makeTemp != nullptr ? makeTemp(pathTemplate.data()) : ::mkstemp(pathTemplate.data());
  if (fd < 0) {
    why = failure("cannot create a temporary file beside it", errno);
    return false;
  }
  const char* temp = pathTemplate.data();
  int error = 0;
  bool ok = writeAll(fd, text, error);
  if (ok && !syncToDisk(fd)) ok = false, error = errno;
  if (::close(fd) != 0 && ok) ok = false, error = errno;
  if (ok && ::chmod(temp, 0600) != 0) ok = false, error = errno;
  if (ok && !renameOver(temp, path.c_str())) {
    why = failure("cannot rename the temporary file over it", errno);
    ::unlink(temp);
    return false;
  }
  if (!ok) {
    why = failure("cannot write", error);
    ::unlink(temp);
    return false;
  }
  return true;
}
