// The level editor's state: the picture being edited, the stage shown, the selected tile, the
// mirror, strokes with their undo, the file name and the check results. Plain data with functions
// on it, used without a window; the editor's widgets only draw it and forward input to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "game/world/level_checks.h"
#include "game/world/player_level.h"

// snprintf that cuts a long text where its buffer ends; a cut message is still worth showing.
template <class... Args>
void formatInto(char* out, size_t capacity, const char* format, Args... args) {
  if (std::snprintf(out, capacity, format, args...) < 0) out[0] = '\0';
}

constexpr int EDITOR_UNDO_STROKES = 32;  // the strokes that can be undone
constexpr int EDITOR_NAME_CAPACITY = 128;
constexpr int EDITOR_PATH_CAPACITY = 4096;
constexpr int EDITOR_SHOWN_ROWS = 28;  // a stage's band of 24 rows with the rows its tanks use

struct kaEditorState {
  kaLevelPicture picture;
  int stage = 0;              // 0, 1, 2: the stage whose rows are shown
  uint8_t tile = TILE_BRICK;  // what the left button paints
  bool mirror = false;        // paint column x and 31 - x together
  char fileName[EDITOR_NAME_CAPACITY] = "level.bmp";
  char message[160] = "";  // what the last New, Open or Save did
  kaLevelReport report;    // the checks on picture, kept current by every edit

  // Strokes: the picture before each of the last strokes, in a ring.
  kaLevelPicture undo[EDITOR_UNDO_STROKES];
  int undoDepth = 0;
  int undoNext = 0;
  bool stroking = false;
  uint8_t strokeTile = TILE_OPEN;
  int lastX = 0, lastY = 0;
};

// The bare level (solid frame, open inside), stage 1, no undo.
void newEditorLevel(kaEditorState& state);

// The first map row shown for the state's stage: 0, 12, 24.
int shownBottomRow(const kaEditorState& state);
void showStage(kaEditorState& state, int stage);  // clamped to the three stages

// A stroke: the left button paints the selected tile, the right button open ground; moving
// paints the line of cells from the last one. Cells outside the map are left alone. One stroke
// is one step of undo.
void beginStroke(kaEditorState& state, int x, int y, bool clear);
void continueStroke(kaEditorState& state, int x, int y);
void endStroke(kaEditorState& state);
// Restores the picture from before the last stroke; false when there is none.
bool undoStroke(kaEditorState& state);

// Where levels are kept (playerLevelsFolder): $XDG_DATA_HOME/ironflag/levels, else
// ~/.local/share/ironflag/levels; %APPDATA%\Ironflag\levels on Windows. Empty when none is known.
void levelsFolder(char* out, int capacity);
// The file for a name: a name holding a '/' is a path, relative ones from the folder set here
// (the working directory the program started in, before the shell moved to its media); any
// other name lives in the levels folder.
void setPathsFolder(const char* folder);
void levelPathOf(const char* name, char* out, int capacity);

// Open and Save on the state's file name; false with the reason in message. A failed Open keeps
// the picture being edited; Save creates the levels folder when needed and saves even when the
// checks fail.
bool openEditorLevel(kaEditorState& state);
bool saveEditorLevel(kaEditorState& state);
