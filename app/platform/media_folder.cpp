#include "app/platform/media_folder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool mediaFolderVisible() {
  struct stat info;
  return stat("../media", &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string executablePath() {
  char buffer[4096];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return "";
  return std::string(buffer, static_cast<size_t>(length));
}

std::vector<std::string> mediaFolderCandidates(const std::string& executable) {
  size_t slash = executable.rfind('/');
  if (slash == std::string::npos) return {};
  std::string folder = slash == 0 ? "/" : executable.substr(0, slash);
  return {folder, folder + "/" IRONFLAG_DATADIR_FROM_BINDIR "/media"};
}

bool enterExecutableFolderIfMediaMissing(const std::string& executable) {
  if (mediaFolderVisible()) return true;
  for (const std::string& folder : mediaFolderCandidates(executable)) {
    if (chdir(folder.c_str()) == 0 && mediaFolderVisible()) return true;
  }
  return false;
}
