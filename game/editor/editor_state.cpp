// The level editor's state and what edits it: strokes, undo, stages, files.
#include "game/editor/editor_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/system.h"

namespace {

void refreshChecks(kaEditorState& state) {
  checkLevel(state.picture, state.report);
}

bool insideMap(int x, int y) {
  return x >= 0 && x < MAP_COLUMNS && y >= 0 && y < MAP_ROWS;
}

void paintCell(kaEditorState& state, int x, int y) {
  if (!insideMap(x, y)) return;
  state.picture.tiles[pictureIndex(x, y)] = state.strokeTile;
  if (state.mirror) state.picture.tiles[pictureIndex(MAP_COLUMNS - 1 - x, y)] = state.strokeTile;
}

// Every cell of the line from (x0, y0) to (x1, y1), both ends included (Bresenham).
void paintLine(kaEditorState& state, int x0, int y0, int x1, int y1) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  while (true) {
    paintCell(state, x0, y0);
    if (x0 == x1 && y0 == y1) return;
    const int twice = 2 * error;
    if (twice >= dy) error += dy, x0 += sx;
    if (twice <= dx) error += dx, y0 += sy;
  }
}

void say(kaEditorState& state, const char* format, const char* a, const char* b = "") {
  formatInto(state.message, sizeof state.message, format, a, b);
}

}  // namespace

void newEditorLevel(kaEditorState& state) {
  resetLevelPicture(state.picture);
  state.stage = 0;
  state.undoDepth = 0;
  state.undoNext = 0;
  state.stroking = false;
  refreshChecks(state);
}

int shownBottomRow(const kaEditorState& state) {
  return stageBandBottom(state.stage) - 2;
}

void showStage(kaEditorState& state, int stage) {
  state.stage = stage < 0 ? 0 : (stage >= LEVEL_STAGES ? LEVEL_STAGES - 1 : stage);
}

void beginStroke(kaEditorState& state, int x, int y, bool clear) {
  if (state.stroking) endStroke(state);
  state.undo[state.undoNext] = state.picture;
  state.undoNext = (state.undoNext + 1) % EDITOR_UNDO_STROKES;
  if (state.undoDepth < EDITOR_UNDO_STROKES) ++state.undoDepth;
  state.stroking = true;
  state.strokeTile = clear ? uint8_t{TILE_OPEN} : state.tile;
  state.lastX = x;
  state.lastY = y;
  paintCell(state, x, y);
  refreshChecks(state);
}

void continueStroke(kaEditorState& state, int x, int y) {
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
  state.stroking = false;
  state.undoNext = (state.undoNext + EDITOR_UNDO_STROKES - 1) % EDITOR_UNDO_STROKES;
  --state.undoDepth;
  state.picture = state.undo[state.undoNext];
  refreshChecks(state);
  return true;
}

void levelsFolder(char* out, int capacity) {
  formatInto(out, capacity, "%s", playerLevelsFolder().c_str());
}

namespace {

char gPathsFolder[EDITOR_PATH_CAPACITY] = "";

}  // namespace

void setPathsFolder(const char* folder) {
  formatInto(gPathsFolder, sizeof gPathsFolder, "%s", folder);
}

void levelPathOf(const char* name, char* out, int capacity) {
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

bool openEditorLevel(kaEditorState& state) {
  char path[EDITOR_PATH_CAPACITY];
  levelPathOf(state.fileName, path, sizeof path);
  kaLevelPicture picture;
  kaLevelError error;
  if (!readLevelBmpFile(path, picture, error)) {
    say(state, "%s: %s", path, error.text);
    return false;
  }
  newEditorLevel(state);
  state.picture = picture;
  refreshChecks(state);
  say(state, "opened %s", path);
  return true;
}

bool saveEditorLevel(kaEditorState& state) {
  char path[EDITOR_PATH_CAPACITY];
  levelPathOf(state.fileName, path, sizeof path);
  if (state.fileName[0] == '\0' || path[std::strlen(path) - 1] == '/') {
    say(state, "%s: %s", path, "give the level a file name");
    return false;
  }
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code ignored;  // a folder that cannot be made shows as the save's own failure
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  kaLevelError error;
  if (!saveLevelBmpFile(path, state.picture, error)) {
    say(state, "%s: %s", path, error.text);
    return false;
  }
  say(state, "saved %s", path);
  return true;
}
