// The level editor on the toolkit: a map panel with the grid of cells and its rulers, a side
// panel with the palette, the stages, the mirror, undo, the file and the notes (what the last
// command did, and the check results), and the question about unsaved changes. The widgets draw
// the editor's state and hand their input to the state's functions; nothing else changes it.
//
// Index
//   State and widgets
//   Text lines           a wrapped, clipped block of text
//   The map grid         drawing a stage's rows, rulers, painting strokes with the mouse
//   The palette          tile buttons
//   Layout               side panel rows, the question
//   Handlers             palette, stages, mirror, files, Play, undo, keys, close
//   Echo                 labels, notes and the title follow the state
//   Dump                 the editor key
//   Application          setUp, tearDown, writeDump
#include "game/editor/editor.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/input.h"
#include "app/platform/keycodes.h"
#include "app/platform/platform.h"
#include "app/window.h"
#include "base/json_writer.h"
#include "base/system.h"
#include "base/windows_1252.h"
#include "game/editor/editor_state.h"
#include "game/shell/game_dump.h"
#include "game/world/assets.h"
#include "game/world/level_start.h"
#include "game/world/menu_look.h"
#include "game/world/play_state.h"
#include "game/world/tank.h"
#include "gfx/batch.h"
#include "gfx/text.h"
#include "signals/signals.h"
#include "ui/ui.h"
#include "ui/ui_dump.h"

namespace {

// ---------------------------------------------------------------------------------------------
// State and widgets
// ---------------------------------------------------------------------------------------------
constexpr const char* PROGRAM_TITLE = "Ironflag Level Editor";
constexpr int SIDE_WIDTH = 300;  // the side panel, right of the map panel
constexpr int ROW = 30;          // one row of widgets in the side panel, gap included
constexpr int MARGIN = 12;
constexpr int GAP = 6;
constexpr int LINE = 18;         // a line of notes
constexpr int NOTE_LINES = 40;   // lines a text block holds; the block shows what fits
constexpr int TILE_BUTTON = 44;  // the palette's square buttons

kaEditorState gEditor;  // large: a global, as every singleton here
char gStartFile[EDITOR_NAME_CAPACITY] = "";

class kaTextLines;
class kaMapGrid;

struct EditorWidgets {
  kaMapGrid* grid;
  zoEditField* fileName;
  kaPlateCheckBox* mirror;
  kaPlateButton* tiles[TILE_KINDS];
  kaPlateButton* stages[LEVEL_STAGES];
  zoLabel* stageName;
  zoLabel* cellName;
  zoLabel* undoDepth;
  kaTextLines* notes;
  kaPlatePanel* question;
  kaTextLines* questionText;
};
EditorWidgets gWidgets;
// The name field's text as the editor last set it or saw it, in the window's 8-bit code: a
// difference is the player's typing.
char gShownFileName[UI_TEXT_CAPACITY] = "";

const char* const TILE_NAMES[TILE_KINDS] = {"open ground", "brick", "block", "generator"};
// The palette from left to right, with the keys 1 to 4.
constexpr uint8_t PALETTE[TILE_KINDS] = {TILE_BRICK, TILE_SOLID, TILE_GENERATOR, TILE_OPEN};

// ---------------------------------------------------------------------------------------------
// Text lines: text wrapped at spaces to the block's width, top line first; the lines that do not
// fit below are not drawn, and whoever fills the block says so in its last line.
// ---------------------------------------------------------------------------------------------
class kaTextLines : public zoUIBase {
 public:
  explicit kaTextLines(const char* name) : zoUIBase(name) {}
  void draw() override;
  const char* className() const override { return "kaTextLines"; }
  void writeDumpFields(JsonWriter& writer) const override;

  // Whole lines that fit: none in a panel squeezed to nothing (a tiny window).
  int room() const {
    const int fit = height > 0 ? height / LINE : 0;
    return fit < NOTE_LINES ? fit : NOTE_LINES;
  }
  void clear() { count = 0; }
  // Appends text (UTF-8) wrapped to the width, continued lines indented; returns the lines it
  // took, or would have taken beyond the room left (those are not kept).
  int add(const char* text, bool indentContinued);

  char lines[NOTE_LINES][UI_TEXT_CAPACITY] = {};
  int count = 0;
};

void kaTextLines::draw() {
  if (!visible) return;
  for (int i = 0; i < count && i < room(); ++i)
    drawText(lines[i], font, 0, height - (i + 1) * LINE);
}

void kaTextLines::writeDumpFields(JsonWriter& writer) const {
  writer.key("lines");
  writer.beginArray();
  for (int i = 0; i < count; ++i) writer.value(static_cast<const char*>(lines[i]));
  writer.endArray();
}

int kaTextLines::add(const char* utf8, bool indentContinued) {
  static char text[EDITOR_MESSAGE_CAPACITY];
  windows1252FromUtf8(utf8, text, sizeof text);  // what the fonts draw
  const int limit = UI_TEXT_CAPACITY - 3;
  const char* rest = text;
  const char* indent = "";
  int taken = 0;
  char line[UI_TEXT_CAPACITY];
  while (*rest != '\0') {
    // The longest run of whole words that fits; a word wider than the block is cut.
    int fits = 0, end = 0;
    while (rest[end] != '\0' && end < limit) {
      int next = end;
      while (rest[next] == ' ') ++next;
      while (rest[next] != '\0' && rest[next] != ' ' && next < limit) ++next;
      formatInto(line, sizeof line, "%s%.*s", indent, next, rest);
      if (textWidth(line, font, UI_TEXT_CAPACITY) > width) break;
      fits = end = next;
    }
    if (fits == 0) {  // one word wider than the block: as many characters as fit
      while (rest[fits] != '\0' && fits < limit) {
        formatInto(line, sizeof line, "%s%.*s", indent, fits + 1, rest);
        if (textWidth(line, font, UI_TEXT_CAPACITY) > width && fits > 0) break;
        ++fits;
      }
    }
    if (count < NOTE_LINES)
      formatInto(lines[count++], UI_TEXT_CAPACITY, "%s%.*s", indent, fits, rest);
    ++taken;
    rest += fits;
    while (*rest == ' ') ++rest;
    if (indentContinued) indent = "  ";
  }
  return taken;
}

// ---------------------------------------------------------------------------------------------
// The map grid: the shown stage's rows, square cells as large as the panel allows, a ruler of
// columns above and of picture rows (counted from the top, as image editors count them) on the
// left. The left button paints the selected tile, the right button open ground; like the
// toolkit's array editors it follows its parent's mouse once per frame, so a fast drag still
// paints every cell.
// ---------------------------------------------------------------------------------------------
constexpr int RULER_LEFT = 24;  // pixels left of the cells for the row numbers
constexpr int RULER_TOP = 18;   // pixels above the cells for the column numbers
constexpr int RULER_STEP = 4;   // every fourth column and row is numbered

class kaMapGrid : public zoUIBase {
 public:
  kaMapGrid() : zoUIBase("map") {}
  void draw() override;
  void pressLeft() override { start(false); }
  void releaseLeft() override { endStroke(gEditor); }
  void pressRight() override { start(true); }
  void releaseRight() override { endStroke(gEditor); }
  const char* className() const override { return "kaMapGrid"; }
  void writeDumpFields(JsonWriter& writer) const override;

  int cellSize() const;
  // The cells' lower-left corner in the grid: right of the row ruler, in the middle of the
  // height below the column ruler.
  int cellsX() const { return RULER_LEFT; }
  int cellsY() const { return (height - RULER_TOP - EDITOR_SHOWN_ROWS * cellSize()) / 2; }
  // The map cell under the parent's mouse; false when it is off the grid.
  bool cellUnderMouse(int& cx, int& cy) const;

 private:
  void start(bool clear);
  void drawCells(int size) const;
  void drawStartPlaces(int size) const;
  void drawShades(int size) const;
  void drawLines(int size) const;
  void drawRulers(int size) const;
};

int kaMapGrid::cellSize() const {
  const int across = (width - RULER_LEFT) / MAP_COLUMNS;
  const int up = (height - RULER_TOP) / EDITOR_SHOWN_ROWS;
  return across < up ? across : up;
}

void kaMapGrid::writeDumpFields(JsonWriter& writer) const {
  writer.field("cellSize", cellSize());
  writer.field("cellsX", cellsX());
  writer.field("cellsY", cellsY());
}

bool kaMapGrid::cellUnderMouse(int& cx, int& cy) const {
  const int size = cellSize();
  if (size <= 0 || parent == nullptr) return false;
  const int mx = parent->mouseX - x - cellsX(), my = parent->mouseY - y - cellsY();
  if (mx < 0 || my < 0) return false;
  cx = mx / size;
  cy = my / size;
  if (cx >= MAP_COLUMNS || cy >= EDITOR_SHOWN_ROWS) return false;
  cy += shownBottomRow(gEditor);
  return true;
}

void kaMapGrid::start(bool clear) {
  int cx, cy;
  if (cellUnderMouse(cx, cy)) beginStroke(gEditor, cx, cy, clear);
}

void spriteQuad(const zoTexCell& cell, float x0, float y0, float x1, float y1) {
  batchQuad(x0, y0, x1, y1, cell.u0, cell.v0, cell.u1, cell.v1);
}

void kaMapGrid::drawCells(int size) const {
  const int bottom = shownBottomRow(gEditor);
  batchTexturing(true);
  batchTextureMode(TEXTURE_MODULATE);
  batchBindTexture(gTexTanks);
  batchColor(1.0f, 1.0f, 1.0f, 1.0f);
  for (int gx = 0; gx < MAP_COLUMNS; ++gx) {
    for (int row = 0; row < EDITOR_SHOWN_ROWS; ++row) {
      const uint8_t tile = gEditor.picture.tiles[pictureIndex(gx, bottom + row)];
      const float x0 = static_cast<float>(gx * size), y0 = static_cast<float>(row * size);
      if (tile == TILE_BRICK) spriteQuad(gCellBrick, x0, y0, x0 + size, y0 + size);
      if (tile == TILE_SOLID) spriteQuad(gCellSolid, x0, y0, x0 + size, y0 + size);
    }
  }
  // A generator pixel becomes a 2 x 2 generator centred on its cell's lower-left corner.
  for (int gx = 0; gx < MAP_COLUMNS; ++gx) {
    for (int row = -1; row <= EDITOR_SHOWN_ROWS; ++row) {
      const int my = bottom + row;
      if (my < 0 || my >= MAP_ROWS) continue;
      if (gEditor.picture.tiles[pictureIndex(gx, my)] != TILE_GENERATOR) continue;
      const float cx = static_cast<float>(gx * size), cy = static_cast<float>(row * size);
      spriteQuad(gCellGen, cx - size, cy - size, cx + size, cy + size);
    }
  }
}

// The flag, the player and the enemies where this stage starts them, half transparent.
void kaMapGrid::drawStartPlaces(int size) const {
  const float stageRow = static_cast<float>(gEditor.stage) * STAGE_ROWS - shownBottomRow(gEditor);
  const struct {
    const zoTexCell* cell;
    float x, row;
  } places[] = {
      {&gCellFlag, FLAG_START_X, FLAG_START_ROW},
      {&gCellPlayerTank, PLAYER_START_X, PLAYER_RETURN_ROW},
      {&gCellEnemySlow, ENEMY_START_COLUMNS[0], ENEMY_RETURN_ROW},
      {&gCellEnemyFast, ENEMY_START_COLUMNS[1], ENEMY_RETURN_ROW},
      {&gCellEnemyFast, ENEMY_START_COLUMNS[2], ENEMY_RETURN_ROW},
  };
  batchColor(1.0f, 1.0f, 1.0f, 0.6f);
  for (const auto& p : places) {
    const float cx = p.x * size, cy = (stageRow + p.row) * size;
    spriteQuad(*p.cell, cx - size, cy - size, cx + size, cy + size);
  }
}

// What play does not show: the rows outside the stage's band, and the columns the field's side
// strips cover.
void kaMapGrid::drawShades(int size) const {
  batchTexturing(false);
  batchColor(0.0f, 0.0f, 0.0f, 0.45f);
  const float w = static_cast<float>(MAP_COLUMNS * size);
  const float h = static_cast<float>(EDITOR_SHOWN_ROWS * size);
  batchPlainQuad(0.0f, 0.0f, w, 2.0f * size);
  batchPlainQuad(0.0f, 26.0f * size, w, h);
  for (int gx = 0; gx < MAP_COLUMNS; ++gx) {
    if (!inSideStrip(gx)) continue;  // covered in play: the editor shades them
    batchPlainQuad(static_cast<float>(gx * size), 2.0f * size, static_cast<float>((gx + 1) * size),
                   26.0f * size);
  }
}

void kaMapGrid::drawLines(int size) const {
  const float w = static_cast<float>(MAP_COLUMNS * size);
  const float h = static_cast<float>(EDITOR_SHOWN_ROWS * size);
  batchColor(1.0f, 1.0f, 1.0f, 0.15f);
  for (int gx = 0; gx <= MAP_COLUMNS; ++gx)
    batchLine(static_cast<float>(gx * size), 0.0f, static_cast<float>(gx * size), h);
  for (int row = 0; row <= EDITOR_SHOWN_ROWS; ++row)
    batchLine(0.0f, static_cast<float>(row * size), w, static_cast<float>(row * size));
  // The numbered lines a little brighter, so the rulers' numbers point at them.
  batchColor(1.0f, 1.0f, 1.0f, 0.3f);
  for (int gx = 0; gx < MAP_COLUMNS; gx += RULER_STEP)
    batchLine(static_cast<float>(gx * size), 0.0f, static_cast<float>(gx * size), h);
}

void kaMapGrid::drawRulers(int size) const {
  char number[8];
  const int top = EDITOR_SHOWN_ROWS * size;
  for (int gx = 0; gx < MAP_COLUMNS; gx += RULER_STEP) {
    formatInto(number, sizeof number, "%d", gx);
    drawText(number, 0, gx * size + 1, top + 1);
  }
  const int bottom = shownBottomRow(gEditor);
  for (int row = 0; row < EDITOR_SHOWN_ROWS; ++row) {
    const int pictureRow = pictureRowOf(bottom + row);
    if (pictureRow % RULER_STEP != 0) continue;
    formatInto(number, sizeof number, "%d", pictureRow);
    const int w = textWidth(number, 0, UI_TEXT_CAPACITY);
    drawText(number, 0, -3 - w, row * size + (size - 16) / 2);
  }
}

void kaMapGrid::draw() {
  if (!visible) return;
  const int size = cellSize();
  if (size <= 0) return;
  int cx, cy;
  if (gEditor.stroking && cellUnderMouse(cx, cy)) continueStroke(gEditor, cx, cy);
  flushBatch();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  batchPushTransform();
  batchTranslate(static_cast<float>(cellsX()), static_cast<float>(cellsY()));
  drawRulers(size);
  batchTexturing(false);
  batchColor(0.55f, 0.5f, 0.42f, 1.0f);  // open ground
  batchPlainQuad(0.0f, 0.0f, static_cast<float>(MAP_COLUMNS * size),
                 static_cast<float>(EDITOR_SHOWN_ROWS * size));
  drawCells(size);
  drawStartPlaces(size);
  drawShades(size);
  drawLines(size);
  batchPopTransform();
  batchColor(1.0f, 1.0f, 1.0f, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// The palette: a plate with the tile's sprite; the chosen tile's plate is lit.
// ---------------------------------------------------------------------------------------------
class kaTileButton : public kaPlateButton {
 public:
  kaTileButton(const char* name, uint8_t tile) : kaPlateButton(name), tile_(tile) {}
  void draw() override;
  const char* className() const override { return "kaTileButton"; }

 private:
  uint8_t tile_;
};

void kaTileButton::draw() {
  if (!visible) return;
  const char saved = text[0];
  text[0] = '\0';  // the sprite is the caption
  kaPlateButton::draw();
  text[0] = saved;
  const float inset = 8.0f, w = static_cast<float>(width), h = static_cast<float>(height);
  batchColor(1.0f, 1.0f, 1.0f, 1.0f);
  const zoTexCell* cell = tile_ == TILE_BRICK       ? &gCellBrick
                          : tile_ == TILE_SOLID     ? &gCellSolid
                          : tile_ == TILE_GENERATOR ? &gCellGen
                                                    : nullptr;
  if (cell == nullptr) {
    batchTexturing(false);
    batchColor(0.55f, 0.5f, 0.42f, 1.0f);  // open ground, as the grid shows it
    batchPlainQuad(inset, inset, w - inset, h - inset);
  } else {
    batchTexturing(true);
    batchTextureMode(TEXTURE_MODULATE);
    batchBindTexture(gTexTanks);
    spriteQuad(*cell, inset, inset, w - inset, h - inset);
  }
  batchTexturing(false);
  batchColor(1.0f, 1.0f, 1.0f, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------------------------
kaPlatePanel* addPanel(const char* name, float left, float right, int offsetX, int offsetWidth) {
  kaPlatePanel* panel = new kaPlatePanel(name);
  panel->relativeX = left;
  panel->offsetX = offsetX + GAP;
  panel->relativeWidth = right - left;
  panel->offsetWidth = offsetWidth - 2 * GAP;
  panel->offsetY = GAP;
  panel->relativeHeight = 1.0f;
  panel->offsetHeight = -2 * GAP;
  registerElement(panel);
  return panel;
}

// Lays e out in row `row` from the panel's top, left pixels in, w wide (0 or below: the panel's
// width less left and -w).
template <class E>
E* addInRow(zoUIContainer* panel, E* e, int row, int left, int w, int h = 24) {
  e->relativeY = 1.0f;
  e->offsetY = -MARGIN - row * ROW - h;
  e->offsetX = left;
  if (w > 0) {
    e->offsetWidth = w;
  } else {
    e->relativeWidth = 1.0f;
    e->offsetWidth = -left + w;
  }
  e->offsetHeight = h;
  panel->addChild(e);
  return e;
}

// ---------------------------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------------------------
void selectTile(int tile) {
  if (tile >= 0 && tile < TILE_KINDS) gEditor.tile = static_cast<uint8_t>(tile);
}

void selectStage(int stage) {
  showStage(gEditor, stage);
}

void toggleMirror() {
  gEditor.mirror = gWidgets.mirror->checked != 0;
}

// The player's typing in the name field becomes the state's name (UTF-8); the state's name, when
// a command changed it, becomes the field's text.
void syncFileName() {
  if (std::strcmp(gWidgets.fileName->text, gShownFileName) != 0) {
    setTypedFileName(gEditor, gWidgets.fileName->text);
    formatInto(gShownFileName, sizeof gShownFileName, "%s", gWidgets.fileName->text);
    return;
  }
  char shown[UI_TEXT_CAPACITY];
  windows1252FromUtf8(gEditor.fileName, shown, sizeof shown);
  if (std::strcmp(shown, gShownFileName) == 0) return;
  formatInto(gWidgets.fileName->text, UI_TEXT_CAPACITY, "%s", shown);
  formatInto(gShownFileName, sizeof gShownFileName, "%s", shown);
  gWidgets.fileName->caret = static_cast<int>(std::strlen(shown));
  gWidgets.fileName->selStart = gWidgets.fileName->selEnd = gWidgets.fileName->caret;
}

void showQuestion() {
  const char* name = questionFileName(gEditor);
  const char* what = gEditor.pending == EDITOR_NEW    ? "before starting a new level"
                     : gEditor.pending == EDITOR_OPEN ? "before opening another"
                                                      : "before closing";
  char text[EDITOR_NAME_CAPACITY + 96];
  formatInto(text, sizeof text, "The level has changes that are not saved. Save them to %s %s?",
             name, what);
  gWidgets.questionText->clear();
  gWidgets.questionText->add(text, false);
  gWidgets.question->showModal();
}

// New, Open and Close go through here: they ask first when strokes are unsaved.
bool request(kaEditorAction action) {
  syncFileName();
  if (requestEditorAction(gEditor, action)) return true;
  showQuestion();
  return false;
}

void newLevel() {
  request(EDITOR_NEW);
}

void openLevel() {
  request(EDITOR_OPEN);
}

void saveLevel() {
  syncFileName();
  saveEditorLevel(gEditor);
}

// Sent, not posted, as the game's Quit: the close request comes back through onCloseRequested.
void quitEditor() {
  gPlatform->sendMessage(gWindow, WM_CLOSE, 0, 0);
}

bool onCloseRequested() {
  if (gEditor.pending != EDITOR_NO_ACTION) return false;  // already asking
  return request(EDITOR_CLOSE);
}

void answer(int choice) {
  gWidgets.question->closeModal();
  const kaEditorAction done = answerEditorQuestion(gEditor, static_cast<kaEditorAnswer>(choice));
  if (done == EDITOR_CLOSE) gPlatform->postQuitMessage(0);
}

void undoLast() {
  if (!undoStroke(gEditor))
    formatInto(gEditor.message, sizeof gEditor.message, "%s", "nothing to undo");
}

// The game beside this executable, as the build and the installation both place it, with this
// executable's own extension (".exe" on Windows, none elsewhere).
bool gameBesideMe(char* out, size_t capacity) {
  const std::string self = executablePath();
  const size_t slash = self.rfind('/');
  if (slash == std::string::npos) return false;
  const size_t dot = self.rfind('.');
  const std::string extension = dot != std::string::npos && dot > slash ? self.substr(dot) : "";
  return std::snprintf(out, capacity, "%.*s/ironflag%s", static_cast<int>(slash), self.c_str(),
                       extension.c_str()) < static_cast<int>(capacity);
}

// Saves, then starts the game on the saved file as a process of its own; a level the game would
// refuse is neither saved nor started.
void playLevel() {
  syncFileName();
  if (!readyToPlay(gEditor)) return;
  if (!saveEditorLevel(gEditor)) return;
  char game[EDITOR_PATH_CAPACITY], path[EDITOR_PATH_CAPACITY];
  levelPathOf(gEditor.fileName, path, sizeof path);
  const char* arguments[] = {game, "--level", path, nullptr};
  if (!gameBesideMe(game, sizeof game) || !startProgram(game, arguments)) {
    formatInto(gEditor.message, sizeof gEditor.message, "saved %s; the game could not be started",
               path);
    return;
  }
  formatInto(gEditor.message, sizeof gEditor.message, "playing %s", path);
}

// Keys: Ctrl+S, Ctrl+Z, Ctrl+N and Ctrl+O everywhere; 1 to 4 choose a tile unless a name is
// being typed; Escape closes (or, while the question is shown, cancels it).
void onEditorKey(int key, int firstPress) {
  if (gEditor.pending != EDITOR_NO_ACTION) {
    if (key == VK_ESCAPE && firstPress) answer(EDITOR_CANCEL);
    return;
  }
  if (isKeyDown(VK_CONTROL)) {
    if (key == 'Z') undoLast();
    if (!firstPress) return;
    if (key == 'S') saveLevel();
    if (key == 'N') newLevel();
    if (key == 'O') openLevel();
    return;
  }
  if (!firstPress) return;
  if (key == VK_ESCAPE) {
    quitEditor();
    return;
  }
  if (key >= '1' && key < '1' + TILE_KINDS && !gWidgets.fileName->focused)
    selectTile(PALETTE[key - '1']);
}

// ---------------------------------------------------------------------------------------------
// Echo: the labels, the notes and the title follow the state once a frame.
// ---------------------------------------------------------------------------------------------
void echoNotes() {
  kaTextLines& notes = *gWidgets.notes;
  notes.clear();
  const int room = notes.room();
  if (room == 0) return;
  if (gEditor.message[0] != '\0') {
    notes.add(gEditor.message, false);
    if (notes.count >= room) {  // a message longer than the panel: its end is cut
      notes.count = room;
      char* last = notes.lines[room - 1];
      const size_t length = std::strlen(last);
      std::memcpy(last + (length < UI_TEXT_CAPACITY - 4 ? length : UI_TEXT_CAPACITY - 4), "...", 4);
      return;
    }
    notes.add("", false);
  }
  const int count = gEditor.report.found;  // every problem, listed or not
  if (count == 0) {
    notes.add("Checks: the level is playable.", false);
    return;
  }
  char summary[64];
  formatInto(summary, sizeof summary, "Checks: %d problem%s", count, count == 1 ? "" : "s");
  notes.add(summary, false);
  for (int i = 0; i < count && i < MAX_LEVEL_PROBLEMS; ++i) {
    const int before = notes.count;
    notes.add(gEditor.report.problems[i].text, true);
    if (notes.count <= room && notes.count < NOTE_LINES) continue;
    // What does not fit is counted on the last line that does.
    notes.count = before;
    while (notes.count >= room) --notes.count;
    const int shown = i;
    formatInto(notes.lines[notes.count++], UI_TEXT_CAPACITY, "and %d more", count - shown);
    return;
  }
}

void echoTitle() {
  char title[WINDOW_TITLE_CAPACITY];
  formatInto(title, sizeof title, "%s%s - %s", hasUnsavedChanges(gEditor) ? "*" : "",
             gEditor.documentName, PROGRAM_TITLE);
  if (std::strcmp(title, getWindowTitle()) != 0) setWindowTitle(title);
}

void echoState() {
  for (int i = 0; i < TILE_KINDS; ++i) gWidgets.tiles[i]->chosen = PALETTE[i] == gEditor.tile;
  for (int s = 0; s < LEVEL_STAGES; ++s) gWidgets.stages[s]->chosen = s == gEditor.stage;
  const int bottom = shownBottomRow(gEditor);
  formatInto(gWidgets.stageName->text, UI_TEXT_CAPACITY, "Stage %d of %d: rows %d to %d",
             gEditor.stage + 1, LEVEL_STAGES, pictureRowOf(bottom + EDITOR_SHOWN_ROWS - 1),
             pictureRowOf(bottom));
  int cx, cy;
  if (gWidgets.grid->cellUnderMouse(cx, cy)) {
    formatInto(gWidgets.cellName->text, UI_TEXT_CAPACITY, "Cell x %d, y %d: %s", cx,
               pictureRowOf(cy), TILE_NAMES[gEditor.picture.tiles[pictureIndex(cx, cy)]]);
  } else {
    formatInto(gWidgets.cellName->text, UI_TEXT_CAPACITY, "Paints: %s (keys 1 to 4)",
               TILE_NAMES[gEditor.tile]);
  }
  formatInto(gWidgets.undoDepth->text, UI_TEXT_CAPACITY, "Undo: %d", gEditor.undoDepth);
  gWidgets.mirror->checked = gEditor.mirror ? 1 : 0;
  echoNotes();
  echoTitle();
}

// Drawn behind the UI: a calm backdrop, the state echoed, and the games Play started, reaped when
// they end.
void drawFrame() {
  flushBatch();
  glClearColor(0.14f, 0.16f, 0.18f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  syncFileName();
  echoState();
  collectEndedPrograms();
}

void buildMapPanel() {
  kaPlatePanel* panel = addPanel("Map", 0.0f, 1.0f, 0, -SIDE_WIDTH);
  kaMapGrid* grid = new kaMapGrid;
  grid->offsetX = MARGIN;
  grid->offsetY = MARGIN;
  grid->relativeWidth = 1.0f;
  grid->offsetWidth = -2 * MARGIN;
  grid->relativeHeight = 1.0f;
  grid->offsetHeight = -2 * MARGIN;
  panel->addChild(grid);
  gWidgets.grid = grid;
}

kaPlateButton* addButton(zoUIContainer* panel, const char* text, int row, int left, int w,
                         void (*handler)()) {
  kaPlateButton* button = addInRow(panel, new kaPlateButton(text), row, left, w);
  button->clicked.connect(handler);
  return button;
}

void buildPalette(zoUIContainer* panel, int row) {
  for (int i = 0; i < TILE_KINDS; ++i) {
    kaTileButton* button = addInRow(panel, new kaTileButton(TILE_NAMES[PALETTE[i]], PALETTE[i]),
                                    row, MARGIN + i * (TILE_BUTTON + 8), TILE_BUTTON, TILE_BUTTON);
    button->tag = PALETTE[i];
    button->clickedTag.connect(selectTile);
    gWidgets.tiles[i] = button;
  }
}

void buildSidePanel() {
  kaPlatePanel* panel = addPanel("Level", 1.0f, 1.0f, -SIDE_WIDTH, SIDE_WIDTH);
  zoLabel* title = addInRow(panel, new zoLabel("Level editor"), 0, MARGIN, -80);
  title->font = 2;
  addButton(panel, "Quit", 0, SIDE_WIDTH - 2 * GAP - MARGIN - 64, 64, quitEditor);
  buildPalette(panel, 1);  // two rows high
  constexpr int STAGE_W = (SIDE_WIDTH - 2 * GAP - 2 * MARGIN - 2 * 6) / LEVEL_STAGES;
  for (int stage = 0; stage < LEVEL_STAGES; ++stage) {
    char text[16];
    formatInto(text, sizeof text, "Stage %d", stage + 1);
    kaPlateButton* button =
        addInRow(panel, new kaPlateButton(text), 3, MARGIN + stage * (STAGE_W + 6), STAGE_W);
    button->tag = stage;
    button->clickedTag.connect(selectStage);
    gWidgets.stages[stage] = button;
  }
  gWidgets.stageName = addInRow(panel, new zoLabel(""), 4, MARGIN, -MARGIN, 18);
  gWidgets.mirror = addInRow(panel, new kaPlateCheckBox("Mirror"), 5, MARGIN, 110);
  gWidgets.mirror->clicked.connect(toggleMirror);
  addButton(panel, "Undo", 5, 130, 70, undoLast);
  gWidgets.undoDepth = addInRow(panel, new zoLabel(""), 5, 210, -MARGIN, 18);
  gWidgets.cellName = addInRow(panel, new zoLabel(""), 6, MARGIN, -MARGIN, 18);
  gWidgets.fileName = addInRow(panel, new zoEditField(""), 7, MARGIN, -MARGIN, 20);
  constexpr int FILE_W = (SIDE_WIDTH - 2 * GAP - 2 * MARGIN - 3 * 6) / 4;
  addButton(panel, "New", 8, MARGIN, FILE_W, newLevel);
  addButton(panel, "Open", 8, MARGIN + (FILE_W + 6), FILE_W, openLevel);
  addButton(panel, "Save", 8, MARGIN + 2 * (FILE_W + 6), FILE_W, saveLevel);
  addButton(panel, "Play", 8, MARGIN + 3 * (FILE_W + 6), FILE_W, playLevel);
  // The notes take the rest of the panel.
  kaTextLines* notes = new kaTextLines("notes");
  notes->offsetX = MARGIN;
  notes->relativeWidth = 1.0f;
  notes->offsetWidth = -2 * MARGIN;
  notes->offsetY = MARGIN;
  notes->relativeHeight = 1.0f;
  notes->offsetHeight = -2 * MARGIN - 9 * ROW - 4;
  panel->addChild(notes);
  gWidgets.notes = notes;
}

// The question about unsaved changes: modal, over the middle of the window.
void buildQuestion() {
  kaPlatePanel* panel = new kaPlatePanel("Unsaved changes");
  panel->relativeX = 0.5f;
  panel->relativeY = 0.5f;
  panel->offsetX = -190;
  panel->offsetY = -75;
  panel->offsetWidth = 380;
  panel->offsetHeight = 150;
  registerElement(panel);
  kaTextLines* text = new kaTextLines("question");
  text->offsetX = 20;
  text->offsetY = 56;
  text->offsetWidth = 340;
  text->offsetHeight = 4 * LINE;
  panel->addChild(text);
  const char* const choices[] = {"Save", "Discard", "Cancel"};
  for (int i = 0; i < 3; ++i) {
    kaPlateButton* button = new kaPlateButton(choices[i]);
    button->offsetX = 20 + i * 116;
    button->offsetY = 16;
    button->offsetWidth = 108;
    button->offsetHeight = 30;
    button->tag = i;  // EDITOR_SAVE, EDITOR_DISCARD, EDITOR_CANCEL
    button->clickedTag.connect(answer);
    panel->addChild(button);
  }
  panel->visible = false;
  gWidgets.question = panel;
  gWidgets.questionText = text;
}

// ---------------------------------------------------------------------------------------------
// Dump: the editor key
// ---------------------------------------------------------------------------------------------
void writeEditorDump(JsonWriter& w) {
  w.key("editor");
  w.beginObject();
  char path[EDITOR_PATH_CAPACITY];
  levelPathOf(gEditor.fileName, path, sizeof path);
  w.field("fileName", gEditor.fileName);
  w.field("documentName", gEditor.documentName);
  w.field("path", static_cast<const char*>(path));
  w.field("stage", gEditor.stage);
  w.field("tile", TILE_NAMES[gEditor.tile]);
  w.field("mirror", gEditor.mirror);
  w.field("undoDepth", gEditor.undoDepth);
  w.field("unsaved", hasUnsavedChanges(gEditor));
  const char* const pending[] = {"", "new", "open", "close"};
  w.field("pending", pending[gEditor.pending]);
  w.field("message", static_cast<const char*>(gEditor.message));
  w.key("checks");
  w.beginArray();
  for (int i = 0; i < gEditor.report.count && i < MAX_LEVEL_PROBLEMS; ++i)
    w.value(static_cast<const char*>(gEditor.report.problems[i].text));
  w.endArray();
  static kaLevelData level;
  levelDataFromPicture(gEditor.picture, level);
  w.key("map");
  w.beginArray();
  char row[MAP_COLUMNS + 1];
  row[MAP_COLUMNS] = '\0';
  for (int y = 0; y < MAP_ROWS; ++y) {
    for (int x = 0; x < MAP_COLUMNS; ++x) row[x] = mapCellSymbol(level.cells[pictureIndex(x, y)]);
    w.value(static_cast<const char*>(row));
  }
  w.endArray();
  w.key("generators");
  w.beginArray();
  for (int i = 0; i < level.generatorCount; ++i) {
    w.beginArray();
    w.value(level.generators[i].x);
    w.value(level.generators[i].y);
    w.endArray();
  }
  w.endArray();
  w.endObject();
}

void writeDump(JsonWriter& w) {
  writeEditorDump(w);
  writeUIDump(w);
}

// ---------------------------------------------------------------------------------------------
// Application
// ---------------------------------------------------------------------------------------------
void openStartFile() {
  if (gStartFile[0] == '\0') {
    nameNewLevel(gEditor);
    formatInto(gEditor.message, sizeof gEditor.message, "a new level, %s", gEditor.fileName);
    return;
  }
  levelFileName(gStartFile, gEditor.fileName, sizeof gEditor.fileName);
  formatInto(gEditor.documentName, sizeof gEditor.documentName, "%s", gEditor.fileName);
  char path[EDITOR_PATH_CAPACITY];
  levelPathOf(gEditor.fileName, path, sizeof path);
  std::error_code ignored;
  if (std::filesystem::exists(path, ignored)) {
    openEditorLevel(gEditor);
  } else {
    formatInto(gEditor.message, sizeof gEditor.message, "a new level, %s", gEditor.fileName);
  }
}

void setUpEditor() {
  initUI();  // first, so the toolkit's handlers run before the editor's on every signal
  loadSpriteSheet();
  loadButtonTexture();  // the menus' plates
  newEditorLevel(gEditor);
  openStartFile();
  gWidgets = {};
  gShownFileName[0] = '\0';
  buildMapPanel();
  buildSidePanel();
  buildQuestion();
  syncFileName();
  gFrameSignal.connect(drawFrame);
  gKeyDownSignal.connect(onEditorKey);
  gCloseRequested = onCloseRequested;
  gTitleFromApplication = true;
  echoTitle();
}

void tearDownEditor() {
  gTitleFromApplication = false;
  gCloseRequested = nullptr;
  gKeyDownSignal.disconnect(onEditorKey);
  gFrameSignal.disconnect(drawFrame);
  shutdownUI();
}

}  // namespace

void setEditorStartFile(const char* name) {
  formatInto(gStartFile, sizeof gStartFile, "%s", name);
}

const zoApplication gEditorApplication = {setUpEditor, tearDownEditor, writeDump,
                                          IRONFLAG_APP_ID ".Editor"};
