/*
 * Finds the directory from which ../media reaches the game's files and makes it the working
 * directory. enterGameFolder builds the candidate list and probes each entry for one known file,
 * so an earlier candidate wins over a later one. When no candidate passes, the working directory
 * is untouched and the media folders tried are named on standard error.
 */
#include "app/platform/media_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

// The folder above path, by its text: "/a/b" gives "/a", "/a" and "/" give "/".
std::string parentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

std::string mediaFolderOf(const std::string& folder) {
  std::string parent = parentOf(folder);
  return parent == "/" ? "/media" : parent + "/media";
}

}  // namespace

bool folderSeesMedia(const std::string& folder) {
  // The system resolves the .. on disk, so folder itself must exist for the probe to succeed.
  std::string probe = folder + "/../media/" + MEDIA_PROBE_FILE;
  struct stat info;
  return stat(probe.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         access(probe.c_str(), R_OK) == 0;
}

std::vector<std::string> gameFolderCandidates(const std::string& executable) {
  std::vector<std::string> candidates;
  std::string here = workingFolder();
  if (!here.empty()) candidates.push_back(here);
  if (!executable.empty()) {
    const std::string folder = parentOf(executable);
    candidates.push_back(folder);
    // Adjacent literals are joined, so the macro must be a string literal; lexically_normal then
    // folds any .. by text alone.
    const std::filesystem::path installed(folder + "/" IRONFLAG_DATADIR_FROM_BINDIR "/media");
    candidates.push_back(installed.lexically_normal().string());
  }
  return candidates;
}

// The places are tried in order; the first from which ../media holds the game's files becomes
// the working directory.
bool enterGameFolder(const std::string& executable) {
  const std::vector<std::string> candidates = gameFolderCandidates(executable);
  const std::string here = workingFolder();
  for (const std::string& folder : candidates) {
    if (folderSeesMedia(folder)) return folder == here || enterFolder(folder);
  }
  std::string tried;
  for (size_t i = 0; i < candidates.size(); ++i) {
    // Started from its own folder, the game has two equal candidates: /g/bin twice is reported
    // once, as /g/media.
    if (i > 0 && candidates[i] == candidates[0]) continue;
    tried += (i == 0 ? " in " : " nor in ") + mediaFolderOf(candidates[i]);
  }
  std::fprintf(stderr, "ironflag: no game media%s (looked for %s)\n", tried.c_str(),
               MEDIA_PROBE_FILE);
  return false;
}
