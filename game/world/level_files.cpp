// Players' level files: the levels folder, finding a named level, listing the folder, and the
// one way a player's level becomes the level in play.
//
// Index
//   The levels folder
//   Finding a named level
//   Playing a player's level
//   Listing the folder
//   The Levels menu's view
#include "game/world/level_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/system.h"
#include "base/whole_file.h"
#include "game/world/level_checks.h"
#include "game/world/level_map.h"
#include "game/world/player_level.h"

// ---------------------------------------------------------------------------------------------
// The levels folder
// ---------------------------------------------------------------------------------------------
namespace {

void copyInto(char* out, int capacity, const std::string& text) {
  if (capacity <= 0) return;
  std::snprintf(out, static_cast<size_t>(capacity), "%s", text.c_str());
}

}  // namespace

std::string levelsFolderPath() {
  return playerLevelsFolder();
}

void levelsFolder(char* out, int capacity) {
  copyInto(out, capacity, levelsFolderPath());
}

// ---------------------------------------------------------------------------------------------
// Finding a named level
// ---------------------------------------------------------------------------------------------
namespace {

// Something that is there and is not a folder: the reader says what is wrong with anything else.
bool isFileThere(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool endsWith(const char* text, const char* end) {
  const size_t n = std::strlen(text), m = std::strlen(end);
  return n >= m && std::strcmp(text + n - m, end) == 0;
}

}  // namespace

bool findLevelFile(const char* name, std::string& path, std::string& problem) {
  problem.clear();
  if (std::strchr(name, '/') != nullptr || isFileThere(name)) {
    path = name;
    return true;
  }
  const std::string folder = levelsFolderPath();
  if (!folder.empty()) {
    const std::string bare = folder + "/" + name;
    for (const std::string& candidate : {bare, bare + ".bmp"}) {
      if (endsWith(name, ".bmp") && candidate != bare) continue;
      if (isFileThere(candidate)) {
        path = candidate;
        return true;
      }
    }
  }
  std::string also = endsWith(name, ".bmp") ? "" : std::string(" or ") + name + ".bmp";
  problem = std::string(name) + ": no such level in the working directory, nor " +
            (folder.empty() ? std::string("a levels folder (neither XDG_DATA_HOME nor HOME is set)")
                            : "in " + folder + " (as " + name + also + ")");
  return false;
}

// ---------------------------------------------------------------------------------------------
// Playing a player's level
// ---------------------------------------------------------------------------------------------
namespace {

std::string gPlayerLevelPath;

}  // namespace

bool playPlayerLevel(const char* program, const char* name, std::string& message) {
  std::string path, problem;
  if (!findLevelFile(name, path, problem)) {
    message = std::string(program) + ": " + problem + "\n";
    return false;
  }
  static kaLevelData level;  // large: kept out of the stack
  if (!readPlayableLevel(program, path.c_str(), level, message)) return false;
  setCustomLevel(level, levelFileName(path.c_str()));
  gPlayerLevelPath = path;
  return true;
}

const std::string& playerLevelPath() {
  return gPlayerLevelPath;
}

// ---------------------------------------------------------------------------------------------
// Listing the folder
// ---------------------------------------------------------------------------------------------
namespace {

bool isLevelName(const char* name) {
  return name[0] != '.' && endsWith(name, ".bmp") && std::strlen(name) < LEVEL_ENTRY_NAME;
}

// The first reason the game would give for refusing the file, or "" when it plays it.
void checkEntry(const std::string& path, kaLevelEntry& entry) {
  entry.problem[0] = '\0';
  static kaLevelPicture picture;
  kaLevelError error;
  if (!readLevelBmpFile(path.c_str(), picture, error)) {
    copyInto(entry.problem, sizeof entry.problem, error.text);
    return;
  }
  static kaLevelReport report;
  checkLevel(picture, report);
  if (report.count > 0) copyInto(entry.problem, sizeof entry.problem, report.problems[0].text);
}

}  // namespace

bool folderHoldsLevels(const char* folder) {
  if (folder[0] == '\0') return false;
  DIR* dir = opendir(folder);
  if (dir == nullptr) return false;
  bool found = false;
  while (!found) {
    const dirent* e = readdir(dir);
    if (e == nullptr) break;
    found = isLevelName(e->d_name) && isFileThere(std::string(folder) + "/" + e->d_name);
  }
  closedir(dir);
  return found;
}

void listLevels(const char* folder, kaLevelList& list) {
  list.count = 0;
  list.more = 0;
  DIR* dir = folder[0] != '\0' ? opendir(folder) : nullptr;
  if (dir == nullptr) return;
  while (const dirent* e = readdir(dir)) {
    if (!isLevelName(e->d_name) || !isFileThere(std::string(folder) + "/" + e->d_name)) continue;
    if (list.count < LEVEL_LIST_CAPACITY) {
      copyInto(list.entries[list.count++].name, LEVEL_ENTRY_NAME, e->d_name);
      continue;
    }
    // A full list keeps the names that sort first, whatever order the folder reads in.
    ++list.more;
    kaLevelEntry* last = &list.entries[0];
    for (kaLevelEntry& entry : list.entries)
      if (std::strcmp(entry.name, last->name) > 0) last = &entry;
    if (std::strcmp(e->d_name, last->name) < 0) copyInto(last->name, LEVEL_ENTRY_NAME, e->d_name);
  }
  closedir(dir);
  std::sort(
      list.entries, list.entries + list.count,
      [](const kaLevelEntry& a, const kaLevelEntry& b) { return std::strcmp(a.name, b.name) < 0; });
  for (int i = 0; i < list.count; ++i)
    checkEntry(std::string(folder) + "/" + list.entries[i].name, list.entries[i]);
}

// ---------------------------------------------------------------------------------------------
// The Levels menu's view
// ---------------------------------------------------------------------------------------------
namespace {

struct LevelsMenuState {
  kaLevelsMenuView shown;
  std::string folder;  // where the shown list was made
  uint32_t generation = 0;
  bool given = false;
  kaLevelsMenuView givenView;
};
LevelsMenuState gLevelsMenu;  // large: a global, as every singleton here

// The first reason of a refusal, without the program and the file the row already names.
std::string firstReason(const std::string& message, const std::string& prefix) {
  std::string reason = message.substr(0, message.find('\n'));
  if (reason.rfind(prefix, 0) == 0) reason.erase(0, prefix.size());
  return reason;
}

// A level the menu was given plays when the demo carried it: it is then the level in play.
bool playGivenLevel(const char* program, const kaLevelEntry& entry, std::string& message) {
  const kaLevelEntry* given = nullptr;
  const kaLevelList& list = gLevelsMenu.givenView.list;
  for (int i = 0; i < list.count && given == nullptr; ++i)
    if (std::strcmp(list.entries[i].name, entry.name) == 0) given = &list.entries[i];
  const char* problem = given == nullptr    ? "no longer in the list"
                        : given->problem[0] ? given->problem
                        : !customLevelSet() || std::strcmp(customLevelName(), entry.name) != 0
                            ? "not carried in this demo"
                            : "";
  if (problem[0] == '\0') return true;
  message = std::string(program) + ": " + entry.name + ": " + problem + "\n";
  return false;
}

}  // namespace

bool menuHoldsLevels() {
  gLevelsMenu.shown.button = gLevelsMenu.given ? gLevelsMenu.givenView.button
                                               : folderHoldsLevels(levelsFolderPath().c_str());
  ++gLevelsMenu.generation;
  return gLevelsMenu.shown.button;
}

const kaLevelList& menuListLevels() {
  kaLevelList& list = gLevelsMenu.shown.list;
  if (gLevelsMenu.given) {
    list = gLevelsMenu.givenView.list;
  } else {
    gLevelsMenu.folder = levelsFolderPath();
    listLevels(gLevelsMenu.folder.c_str(), list);
  }
  ++gLevelsMenu.generation;
  return list;
}

bool menuPlayLevel(const char* program, int index, std::string& message) {
  kaLevelList& list = gLevelsMenu.shown.list;
  if (index < 0 || index >= list.count) {
    message = std::string(program) + ": no such level in the list\n";
    return false;
  }
  kaLevelEntry& entry = list.entries[index];
  const std::string path = gLevelsMenu.folder + "/" + entry.name;
  const bool played = gLevelsMenu.given ? playGivenLevel(program, entry, message)
                                        : playPlayerLevel(program, path.c_str(), message);
  if (played) return true;
  const std::string prefix =
      std::string(program) + ": " + (gLevelsMenu.given ? std::string(entry.name) : path) + ": ";
  copyInto(entry.problem, sizeof entry.problem, firstReason(message, prefix));
  ++gLevelsMenu.generation;
  return false;
}

const kaLevelsMenuView& levelsMenuShown() {
  return gLevelsMenu.shown;
}

uint32_t levelsMenuGeneration() {
  return gLevelsMenu.generation;
}

void giveLevelsMenu(const kaLevelsMenuView& view) {
  gLevelsMenu.given = true;
  gLevelsMenu.givenView = view;
}
