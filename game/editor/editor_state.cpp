// The level editor's state and what edits it: strokes, undo, stages, files, the unsaved-changes
// question.
#include "game/editor/editor_state.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/system.h"
#include "base/whole_file.h"
#include "base/windows_1252.h"
#include "game/world/level_start.h"
#include "game/world/play_state.h"

namespace {

// Keeps a level picture under edit together with its undo ring, its last saved copy and its check
// report, and moves it to and from level files. A stroke runs through begin, continue and end, and
// the checks run again after its painting so that the report matches the picture. Requests for New
// and Open are carried out at once, or wait in pending while changes are unsaved until the
// player's answer settles them. Saving resolves the name to a path, sees to the folder and refuses
// to replace anything but a level picture before it writes.
void refreshChecks(kaEditorState& state) {
  checkLevel(state.picture, state.report);
}

bool insideMap(int x, int y) {
  return x >= 0 && x < MAP_COLUMNS && y >= 0 && y < MAP_ROWS;
}

// Cells off the map are skipped, so callers need not clip. With the mirror on, column 0 pairs with
// column MAP_COLUMNS - 1 in the same row.
void paintCell(kaEditorState& state, int x, int y) {
  if (!insideMap(x, y)) return;
  state.picture.tiles[pictureIndex(x, y)] = state.strokeTile;
  if (state.mirror) state.picture.tiles[pictureIndex(MAP_COLUMNS - 1 - x, y)] = state.strokeTile;
}

// Every cell of the line from (x0, y0) to (x1, y1), both ends included (Bresenham).
void paintLine(kaEditorState& state, int x0, int y0, int x1, int y1) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  // From (0, 0) to (2, 1) the error starts at 2 - 1 = 1. The first step moves both x and y, the
  // second only x, so (0, 0), (1, 1) and (2, 1) are painted.
  int error = dx + dy;
  while (true) {
    paintCell(state, x0, y0);
    if (x0 == x1 && y0 == y1) return;
    // Taken once per step, so that both tests judge the same error even after the first has
    // changed it; when both pass, the step is diagonal.
    const int twice = 2 * error;
    if (twice >= dy) error += dy, x0 += sx;
    if (twice <= dx) error += dx, y0 += sy;
  }
}

template <class... Args>
void say(kaEditorState& state, const char* format, Args... args) {
  formatInto(state.message, sizeof state.message, format, args...);
}

// Both corners are included. Unlike paintCell it checks no bounds, so the corners must lie on the
// map.
void fill(kaLevelPicture& picture, int x0, int y0, int x1, int y1, uint8_t tile) {
  for (int x = x0; x <= x1; ++x)
    for (int y = y0; y <= y1; ++y) picture.tiles[pictureIndex(x, y)] = tile;
}

}  // namespace

// The order matters: the open ground goes down first and the solid border is laid over it, 2 cells
// thick at the left and bottom and 4 at the right and top.
void newLevelFrame(kaLevelPicture& picture) {
  fill(picture, 0, 0, MAP_COLUMNS - 1, MAP_ROWS - 1, TILE_OPEN);
  fill(picture, 0, 0, 1, MAP_ROWS - 1, TILE_SOLID);
  fill(picture, MAP_COLUMNS - 4, 0, MAP_COLUMNS - 1, MAP_ROWS - 1, TILE_SOLID);
  fill(picture, 0, 0, MAP_COLUMNS - 1, 1, TILE_SOLID);
  fill(picture, 0, MAP_ROWS - 4, MAP_COLUMNS - 1, MAP_ROWS - 1, TILE_SOLID);
  // The flag starts on the corner (15, 3), covering columns 14-15 and rows 2-3: a brick wall
  // on both sides and across the top, open below it. Later stages need none: the flag rises to
  // them with the scroll, which clears its way.
  const int flagX = static_cast<int>(FLAG_START_X), flagRow = static_cast<int>(FLAG_START_ROW);
  // With the flag on (15, 3) the side walls are columns 13 and 16 in rows 2-3, and the top is row
  // 4 from column 13 to 16.
  fill(picture, flagX - 2, flagRow - 1, flagX - 2, flagRow, TILE_BRICK);
  fill(picture, flagX + 1, flagRow - 1, flagX + 1, flagRow, TILE_BRICK);
  fill(picture, flagX - 2, flagRow + 1, flagX + 1, flagRow + 1, TILE_BRICK);
}

void newEditorLevel(kaEditorState& state) {
  newLevelFrame(state.picture);
  // The saved copy equals the fresh picture, so an untouched new level does not count as unsaved.
  state.savedPicture = state.picture;
  state.stage = 0;
  state.undoDepth = 0;
  state.undoNext = 0;
  state.stroking = false;
  state.pending = EDITOR_NO_ACTION;
  refreshChecks(state);
}

// Compares cells instead of keeping a changed flag, so undoing back to the saved picture leaves
// nothing to save.
bool hasUnsavedChanges(const kaEditorState& state) {
  return std::memcmp(state.picture.tiles, state.savedPicture.tiles, MAP_CELLS) != 0;
}

int shownBottomRow(const kaEditorState& state) {
  return stageBandBottom(state.stage) - 2;
}

void showStage(kaEditorState& state, int stage) {
  state.stage = stage < 0 ? 0 : (stage >= LEVEL_STAGES ? LEVEL_STAGES - 1 : stage);
}

void beginStroke(kaEditorState& state, int x, int y, bool clear) {
  if (state.stroking) endStroke(state);
  // The snapshot must be taken before the first cell is painted, since undo restores the whole
  // picture from it.
  state.undo[state.undoNext] = state.picture;
  // undoNext is the slot for the next snapshot. Once the ring is full the oldest snapshot is
  // overwritten and undoDepth stays at its limit.
  state.undoNext = (state.undoNext + 1) % EDITOR_UNDO_STROKES;
  if (state.undoDepth < EDITOR_UNDO_STROKES) ++state.undoDepth;
  state.stroking = true;
  // Fixed for the whole stroke, so choosing another tile halfway does not change what it paints.
  state.strokeTile = clear ? uint8_t{TILE_OPEN} : state.tile;
  state.lastX = x;
  state.lastY = y;
  paintCell(state, x, y);
  refreshChecks(state);
}

void continueStroke(kaEditorState& state, int x, int y) {
  // The map grid calls this on every drawn frame of a stroke; a mouse resting on one cell returns
  // here and costs no new check.
  if (!state.stroking || (x == state.lastX && y == state.lastY)) return;
  paintLine(state, state.lastX, state.lastY, x, y);
  state.lastX = x;
  state.lastY = y;
  refreshChecks(state);
}

void endStroke(kaEditorState& state) {
  state.stroking = false;
}

bool undoStroke(kaEditorState& state) {
  if (state.undoDepth == 0) return false;
  // Ends a stroke still in progress, so that a held button does not go on painting over the
  // restored picture.
  state.stroking = false;
  // Adding the ring's size before the remainder keeps the index from going negative: slot 0 steps
  // back to the last slot.
  state.undoNext = (state.undoNext + EDITOR_UNDO_STROKES - 1) % EDITOR_UNDO_STROKES;
  --state.undoDepth;
  state.picture = state.undo[state.undoNext];
  refreshChecks(state);
  return true;
}

namespace {

char gPathsFolder[EDITOR_PATH_CAPACITY] = "";

}  // namespace

void setPathsFolder(const char* folder) {
  formatInto(gPathsFolder, sizeof gPathsFolder, "%s", folder);
}

void levelPathOf(const char* name, char* out, int capacity) {
  // An absolute name is used as it is, "maps/a.bmp" is joined to the paths folder if one is set,
  // and a bare "a.bmp" goes to the levels folder.
  if (isAbsolutePath(name) || (std::strchr(name, '/') && gPathsFolder[0] == '\0')) {
    formatInto(out, capacity, "%s", name);
    return;
  }
  if (std::strchr(name, '/')) {
    formatInto(out, capacity, "%s/%s", gPathsFolder, name);
    return;
  }
  char folder[EDITOR_PATH_CAPACITY];
  levelsFolder(folder, sizeof folder);
  formatInto(out, capacity, "%s%s%s", folder, folder[0] ? "/" : "", name);
}

void levelFileName(const char* name, char* out, int capacity) {
  const char* slash = std::strrchr(name, '/');
  const char* last = slash ? slash + 1 : name;
  const char* dot = std::strrchr(last, '.');
  // Only a dot inside the last part counts: "my.maps/one" gains ".bmp", "one.v2" stays, and
  // ".draft" becomes ".draft.bmp" because its dot comes first.
  const bool extension = dot != nullptr && dot != last && dot[1] != '\0';
  const bool bare = last[0] == '\0';  // a folder, which Save refuses by name
  formatInto(out, capacity, "%s%s", name, extension || bare ? "" : ".bmp");
}

void setTypedFileName(kaEditorState& state, const char* windows1252) {
  utf8From1252(windows1252, state.fileName, sizeof state.fileName);
}

namespace {

// The name with its ".bmp", written back, so that the name field shows the file used.
void settleFileName(kaEditorState& state) {
  char named[EDITOR_NAME_CAPACITY];
  levelFileName(state.fileName, named, sizeof named);
  formatInto(state.fileName, sizeof state.fileName, "%s", named);
}

// Whether the file at path may be replaced by a level; why not when it may not. What a link
// names is what counts (Save replaces the file it leads to, and keeps the link): a folder, a
// device or any file that is not a level picture is the player's, not the editor's.
bool replaceable(const char* path, char* why, size_t capacity) {
  struct stat info;
  if (stat(path, &info) != 0) {
    // Nothing is there to lose, so the name is free.
    if (errno == ENOENT) return true;
    formatInto(why, capacity, "cannot be looked at (%s)", fileErrorText(errno));
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    formatInto(why, capacity, "%s", S_ISDIR(info.st_mode) ? "is a folder" : "is not a file");
    return false;
  }
  kaLevelPicture ignored;
  kaLevelError error{};
  if (readLevelBmpFile(path, ignored, error)) return true;
  formatInto(why, capacity, "is not a level picture (%s)", error.text);
  return false;
}

// Save makes the levels folder (and the folders above it) for a bare name; a path must name a
// folder that exists.
bool folderReady(kaEditorState& state, const char* name, const char* path) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (std::strchr(name, '/') == nullptr) {
    if (folder.empty()) {
      say(state, "%s: no levels folder (HOME is not set); give a path with a '/'", name);
      return false;
    }
    std::filesystem::create_directories(folder, error);
    // Judged by the error and not by the return value, which is false when the folder already
    // exists.
    if (!error) return true;
    say(state, "%s: cannot make the levels folder: %s", folder.c_str(), error.message().c_str());
    return false;
  }
  if (folder.empty() || std::filesystem::is_directory(folder, error)) return true;
  say(state, "%s: the folder %s does not exist; Save makes no folder but the levels folder", path,
      folder.c_str());
  return false;
}

bool saveUnder(kaEditorState& state, const char* name) {
  char path[EDITOR_PATH_CAPACITY];
  levelPathOf(name, path, sizeof path);
  // The empty name is tested first, because its path can be empty too and would have no last
  // character to look at.
  if (name[0] == '\0' || path[std::strlen(path) - 1] == '/') {
    say(state, "%s: %s", path, "give the level a file name");
    return false;
  }
  if (!folderReady(state, name, path)) return false;
  char why[192];
  if (!replaceable(path, why, sizeof why)) {
    say(state, "%s %s; it is left as it was: save under another name", path, why);
    return false;
  }
  kaLevelError error{};
  if (!saveLevelBmpFile(path, state.picture, error)) {
    say(state, "%s: %s", path, error.text);
    return false;
  }
  // Reached only after the file is written, so a failed save still counts as unsaved changes.
  state.savedPicture = state.picture;
  formatInto(state.documentName, sizeof state.documentName, "%s", name);
  say(state, "saved %s", path);
  return true;
}

}  // namespace

bool openEditorLevel(kaEditorState& state) {
  settleFileName(state);
  char path[EDITOR_PATH_CAPACITY];
  levelPathOf(state.fileName, path, sizeof path);
  kaLevelPicture picture;
  kaLevelError error{};
  // Reads into a local picture, so a file that cannot be read leaves the level being edited as it
  // was.
  if (!readLevelBmpFile(path, picture, error)) {
    say(state, "%s: %s", path, error.text);
    return false;
  }
  // Clears the undo ring, stage and stroke of the old level. It also lays down a blank frame, so
  // the picture read must be copied in afterwards and checked again.
  newEditorLevel(state);
  state.picture = picture;
  state.savedPicture = picture;
  formatInto(state.documentName, sizeof state.documentName, "%s", state.fileName);
  refreshChecks(state);
  say(state, "opened %s", path);
  return true;
}

void nameNewLevel(kaEditorState& state) {
  char path[EDITOR_PATH_CAPACITY];
  // Tries level.bmp, then level-2.bmp, level-3.bmp and so on, and stops at the first name not
  // taken.
  for (int n = 1; n < 1000; ++n) {
    if (n == 1) {
      formatInto(state.fileName, sizeof state.fileName, "%s", "level.bmp");
    } else {
      formatInto(state.fileName, sizeof state.fileName, "level-%d.bmp", n);
    }
    levelPathOf(state.fileName, path, sizeof path);
    std::error_code ignored;  // a dangling link counts as taken
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ignored))) break;
  }
  formatInto(state.documentName, sizeof state.documentName, "%s", state.fileName);
}

bool saveEditorLevel(kaEditorState& state) {
  settleFileName(state);
  return saveUnder(state, state.fileName);
}

namespace {

void carryOut(kaEditorState& state, kaEditorAction action) {
  // Actions other than New and Open do nothing more here; the public functions report them to
  // their caller to act on.
  state.pending = EDITOR_NO_ACTION;
  if (action == EDITOR_NEW) {
    newEditorLevel(state);
    nameNewLevel(state);
    say(state, "a new level, %s", state.fileName);
  } else if (action == EDITOR_OPEN) {
    openEditorLevel(state);
  }
}

}  // namespace

// True means there is nothing to ask; false means the action is parked in pending until
// answerEditorQuestion is called.
bool requestEditorAction(kaEditorState& state, kaEditorAction action) {
  if (action == EDITOR_NO_ACTION) return true;
  if (hasUnsavedChanges(state)) {
    endStroke(state);
    state.pending = action;
    return false;
  }
  carryOut(state, action);
  return true;
}

const char* questionFileName(const kaEditorState& state) {
  // For Open the name field holds the file to be opened, so the question names the document that
  // would be saved.
  return state.pending == EDITOR_OPEN ? state.documentName : state.fileName;
}

kaEditorAction answerEditorQuestion(kaEditorState& state, kaEditorAnswer answer) {
  const kaEditorAction action = state.pending;
  state.pending = EDITOR_NO_ACTION;
  if (action == EDITOR_NO_ACTION || answer == EDITOR_CANCEL) return EDITOR_NO_ACTION;
  if (answer == EDITOR_SAVE) {
    bool saved;
    if (action == EDITOR_OPEN) {
      char name[EDITOR_NAME_CAPACITY];
      // saveUnder writes documentName from the name it is given, so it gets a copy to keep source
      // and destination apart.
      formatInto(name, sizeof name, "%s", state.documentName);
      saved = saveUnder(state, name);
    } else {
      saved = saveEditorLevel(state);
    }
    // A failed save drops the action, so the unsaved level stays open with the reason in the
    // message.
    if (!saved) return EDITOR_NO_ACTION;
  }
  carryOut(state, action);
  return action;
}

// Looks only at the report, which the strokes, undo, New and Open keep up to date.
bool readyToPlay(kaEditorState& state) {
  if (state.report.count == 0) return true;
  say(state, "Play: the level fails %d check%s, so the game would refuse it: %s",
      state.report.found, state.report.found == 1 ? "" : "s", state.report.problems[0].text);
  return false;
}
