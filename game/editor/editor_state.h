// The level editor's state: the picture being edited, the stage shown, the selected tile, the
// mirror, strokes with their undo, the file name, the unsaved-changes question and the check
// results. Plain data with functions on it, used without a window; the editor's widgets only
// draw it and forward input to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "game/world/level_checks.h"
#include "game/world/level_files.h"
#include "game/world/player_level.h"

// snprintf that cuts a long text where its buffer ends; a cut message is still worth showing.
template <class... Args>
void formatInto(char* out, size_t capacity, const char* format, Args... args) {
  if (std::snprintf(out, capacity, format, args...) < 0) out[0] = '\0';
}

constexpr int EDITOR_UNDO_STROKES = 32;    // the strokes that can be undone
constexpr int EDITOR_NAME_CAPACITY = 256;  // UTF-8 bytes of a file name, terminator included
constexpr int EDITOR_PATH_CAPACITY = 4096;
constexpr int EDITOR_MESSAGE_CAPACITY = EDITOR_PATH_CAPACITY + 256;
constexpr int EDITOR_SHOWN_ROWS = 28;  // a stage's band of 24 rows with the rows its tanks use

// What waits for the answer to "save the changes first?".
enum kaEditorAction : uint8_t {
  EDITOR_NO_ACTION = 0,
  EDITOR_NEW,    // a new level in place of this one
  EDITOR_OPEN,   // the file the name field names
  EDITOR_CLOSE,  // the editor's window
};
enum kaEditorAnswer : uint8_t { EDITOR_SAVE, EDITOR_DISCARD, EDITOR_CANCEL };

struct kaEditorState {
  kaLevelPicture picture;
  kaLevelPicture savedPicture;                        // as the file last opened or saved holds it
  int stage = 0;                                      // 0, 1, 2: the stage whose rows are shown
  uint8_t tile = TILE_BRICK;                          // what the left button paints
  bool mirror = false;                                // paint column x and 31 - x together
  char fileName[EDITOR_NAME_CAPACITY] = "level.bmp";  // UTF-8, as typed in the name field
  // The name the picture was last opened from or saved as (UTF-8); where the question's Save
  // goes while Open waits, since the name field then names the file to open.
  char documentName[EDITOR_NAME_CAPACITY] = "level.bmp";
  char message[EDITOR_MESSAGE_CAPACITY] = "";  // what the last command did, in full
  kaLevelReport report;                        // the checks on picture, kept current by every edit
  kaEditorAction pending = EDITOR_NO_ACTION;   // asked about, waiting for an answer

  // Strokes: the picture before each of the last strokes, in a ring.
  kaLevelPicture undo[EDITOR_UNDO_STROKES];
  int undoDepth = 0;
  int undoNext = 0;
  bool stroking = false;
  uint8_t strokeTile = TILE_OPEN;
  int lastX = 0, lastY = 0;
};

// The frame a new level starts from, as the shipped levels have it: steel in columns 0-1 and
// 28-31 and in rows 0-1 and 60-63, open inside, and the bricks round the flag's start.
void newLevelFrame(kaLevelPicture& picture);
// A new level on that frame: stage 1, no undo, nothing unsaved.
void newEditorLevel(kaEditorState& state);
// Strokes since the picture was last opened, saved or made new (undone ones excepted).
bool hasUnsavedChanges(const kaEditorState& state);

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

// Where levels are kept: levelsFolder of the world's level files.
// The file for a name: a name holding a '/' is a path, relative ones from the folder set here
// (the working directory the program started in, before the shell moved to its media); any
// other name lives in the levels folder.
void setPathsFolder(const char* folder);
void levelPathOf(const char* name, char* out, int capacity);
// A level's file name: the name with ".bmp" added when its last part has no extension.
void levelFileName(const char* name, char* out, int capacity);
// Sets the name field's name from the window's 8-bit character codes (Windows-1252), as UTF-8.
void setTypedFileName(kaEditorState& state, const char* windows1252);

// Names a new level: "level.bmp", or "level-2.bmp" and so on, the first that names no file.
void nameNewLevel(kaEditorState& state);

// Open and Save on the state's file name (".bmp" added when it has no extension); false with the
// reason in message. A failed Open keeps the picture being edited. Save saves even when the
// checks fail; it never replaces what is not a level picture (another file, a folder, a device;
// through a link, what the link leads to), and makes no folder but the levels folder.
bool openEditorLevel(kaEditorState& state);
bool saveEditorLevel(kaEditorState& state);

// New, Open and Close: done at once (true) when nothing is unsaved; otherwise the action waits
// in pending for answerEditorQuestion and this returns false. A Close that returns true, or an
// answer that returns EDITOR_CLOSE, lets the window close.
bool requestEditorAction(kaEditorState& state, kaEditorAction action);
// The file the question's Save writes: the document's own name while Open waits (the name
// field then names the file to open), else the name field's, as the Save button does.
const char* questionFileName(const kaEditorState& state);
// Save, then the action, unless the save fails; Discard: the action; Cancel: nothing. Returns
// the action carried out (EDITOR_NO_ACTION when none was); the question is over either way.
kaEditorAction answerEditorQuestion(kaEditorState& state, kaEditorAnswer answer);

// Play's precondition: true when the checks pass; otherwise false with the reason in message.
bool readyToPlay(kaEditorState& state);
