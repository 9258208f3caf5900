/*
 * Reads the settings text with a bound and writes a run's changes back by merging them into what
 * the file holds at that moment. A save rereads the file first, gives up if that fails or the text
 * is too long, and only then creates folders and hands the merged text to replacePlayerFile.
 */
#include "app/settings_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/player_file.h"
#include "base/system.h"
#include "base/whole_file.h"

namespace {

std::string failure(const char* what, int error) {
  return std::string(what) + ": " + std::strerror(error);
}

}  // namespace

bool readSettingsFile(const std::string& path, size_t limit, std::string& text, std::string& why) {
  text.clear();
  why.clear();
  // A FIFO or a device in the file's place is refused without waiting on it.
  FILE* file = openRegularFile(path.c_str());
  if (file == nullptr) {
    // No file, or a file where a folder above it should be: nothing to read. Saving will
    // name the second.
    if (errno != ENOENT && errno != ENOTDIR)
      why = "cannot open: " + std::string(fileErrorText(errno));
    return false;
  }
  // With a limit of 100, a file of 100 bytes gives 100 and a longer one gives 101, which the
  // caller sees as over the limit.
  std::vector<char> buffer(limit + 1);
  const size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
  const bool failed = std::ferror(file) != 0;
  // Copied before fclose, which may change errno.
  const int error = errno;
  std::fclose(file);
  if (failed) {
    why = failure("cannot read", error);
    return false;
  }
  text.assign(buffer.data(), got);
  return true;
}

bool makeFolders(const std::string& folder, std::string& why) {
  // For "/home/a/b" this tries "/home", "/home/a" and "/home/a/b"; starting at 1 skips the root's
  // slash, and running up to size() includes the last folder.
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at < folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (makeFolder(part.c_str()) || errno == EEXIST) continue;
    why = failure(("cannot create " + part).c_str(), errno);
    return false;
  }
  // EEXIST is also what a plain file of that name gives, so the end result is checked here.
  struct stat info;
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    why = "cannot create " + folder + ": not a folder";
    return false;
  }
  return true;
}

namespace {

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

bool saveSettingsFile(const std::string& path, const Settings& before, const Settings& after,
                      std::string& why) {
  std::string text;
  const bool existed = readSettingsFile(path, SETTINGS_TEXT_LIMIT, text, why);
  if (!existed && !why.empty()) return false;
  if (text.size() > SETTINGS_TEXT_LIMIT) {
    why = "larger than 65536 bytes, so not rewritten";
    return false;
  }
  const std::string merged = existed ? mergeSettings(text, before, after) : writeSettings(after);
  // Nothing would change on disk, so the file is left untouched and this counts as saved.
  if (existed && merged == text) return true;
  return makeFolders(folderOf(path), why) && replacePlayerFile(path.c_str(), merged, why);
}
