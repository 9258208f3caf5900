// The level editor on the toolkit: a map panel with the grid of cells, and a side panel with the
// palette, the stages, the mirror, undo, the file and the check results. The widgets draw the
// editor's state and hand their input to the state's functions; nothing else changes it.
//
// Index
//   State and widgets
//   The map grid         drawing a stage's rows, painting strokes with the mouse
//   Layout               side panel rows
//   Handlers             palette, stages, mirror, files, Play, undo; labels echo the state
//   Dump                 the editor key
//   Application          setUp, tearDown, writeDump
#include "game/editor/editor.h"

#include <GL/gl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "base/json_writer.h"
#include "game/editor/editor_state.h"
#include "game/shell/game_dump.h"
#include "game/world/assets.h"
#include "game/world/level_start.h"
#include "game/world/play_state.h"
#include "game/world/tank.h"
#include "gfx/batch.h"
#include "gfx/text.h"
#include "signals/signals.h"
#include "ui/ui.h"
#include "ui/ui_dump.h"

extern char** environ;

namespace {

// snprintf that cuts a long text where its buffer ends; a cut message is still worth showing.
template <class... Args>
void formatInto(char* out, size_t capacity, const char* format, Args... args) {
  if (std::snprintf(out, capacity, format, args...) < 0) out[0] = '\0';
}

// ---------------------------------------------------------------------------------------------
// State and widgets
// ---------------------------------------------------------------------------------------------
constexpr int SIDE_WIDTH = 300;  // the side panel, right of the map panel
constexpr int ROW = 26;          // one row of widgets in the side panel, gap included
constexpr int MARGIN = 8;
constexpr int GAP = 6;
constexpr int PROBLEM_LINES = 9;  // labels the check results are wrapped into

kaEditorState gEditor;  // large: a global, as every singleton here
char gStartFile[EDITOR_NAME_CAPACITY] = "";

struct EditorWidgets {
  zoEditField* fileName;
  zoCheckBox* mirror;
  zoLabel* tileName;
  zoLabel* stageName;
  zoLabel* undoDepth;
  zoLabel* message;
  zoLabel* checkSummary;
  zoLabel* problems[PROBLEM_LINES];
};
EditorWidgets gWidgets;

const char* const TILE_NAMES[TILE_KINDS] = {"open ground", "brick", "block", "generator"};

// ---------------------------------------------------------------------------------------------
// The map grid: the shown stage's rows, square cells as large as the panel allows. The left
// button paints the selected tile, the right button open ground; like the toolkit's array
// editors it follows its parent's mouse once per frame, so a fast drag still paints every cell.
// ---------------------------------------------------------------------------------------------
class kaMapGrid : public zoUIBase {
 public:
  kaMapGrid() : zoUIBase("map") {}
  void draw() override;
  void pressLeft() override { start(false); }
  void releaseLeft() override { endStroke(gEditor); }
  void pressRight() override { start(true); }
  void releaseRight() override { endStroke(gEditor); }
  const char* className() const override { return "kaMapGrid"; }

 private:
  int cellSize() const;
  // The map cell under the parent's mouse; false when it is off the grid.
  bool cellUnderMouse(int& cx, int& cy) const;
  void start(bool clear);
  void drawCells(int size) const;
  void drawStartPlaces(int size) const;
  void drawLines(int size) const;
};

int kaMapGrid::cellSize() const {
  const int across = width / MAP_COLUMNS, up = height / EDITOR_SHOWN_ROWS;
  return across < up ? across : up;
}

bool kaMapGrid::cellUnderMouse(int& cx, int& cy) const {
  const int size = cellSize();
  if (size <= 0 || parent == nullptr) return false;
  const int mx = parent->mouseX - x, my = parent->mouseY - y;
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

void kaMapGrid::drawLines(int size) const {
  batchTexturing(false);
  // The rows outside the stage's band of play are shaded.
  batchColor(0.0f, 0.0f, 0.0f, 0.35f);
  const float w = static_cast<float>(MAP_COLUMNS * size);
  batchPlainQuad(0.0f, 0.0f, w, 2.0f * size);
  batchPlainQuad(0.0f, 26.0f * size, w, static_cast<float>(EDITOR_SHOWN_ROWS * size));
  batchColor(1.0f, 1.0f, 1.0f, 0.15f);
  const float shownHeight = static_cast<float>(EDITOR_SHOWN_ROWS * size);
  for (int gx = 0; gx <= MAP_COLUMNS; ++gx)
    batchLine(static_cast<float>(gx * size), 0.0f, static_cast<float>(gx * size), shownHeight);
  for (int row = 0; row <= EDITOR_SHOWN_ROWS; ++row)
    batchLine(0.0f, static_cast<float>(row * size), w, static_cast<float>(row * size));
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
  batchTexturing(false);
  batchColor(0.55f, 0.5f, 0.42f, 1.0f);  // open ground
  batchPlainQuad(0.0f, 0.0f, static_cast<float>(MAP_COLUMNS * size),
                 static_cast<float>(EDITOR_SHOWN_ROWS * size));
  drawCells(size);
  drawStartPlaces(size);
  drawLines(size);
  batchColor(1.0f, 1.0f, 1.0f, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------------------------
zoUIContainer* addPanel(const char* name, float left, float right, int offsetX, int offsetWidth) {
  zoUIContainer* panel = new zoUIContainer(name);
  panel->frameless = 0;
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
E* addInRow(zoUIContainer* panel, E* e, int row, int left, int w, int h = 20) {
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

void copyFileName() {
  formatInto(gEditor.fileName, sizeof gEditor.fileName, "%s", gWidgets.fileName->text);
}

void newLevel() {
  newEditorLevel(gEditor);
  formatInto(gEditor.message, sizeof gEditor.message, "%s", "a new level");
}

void openLevel() {
  copyFileName();
  openEditorLevel(gEditor);
}

void saveLevel() {
  copyFileName();
  saveEditorLevel(gEditor);
}

void undoLast() {
  if (!undoStroke(gEditor))
    formatInto(gEditor.message, sizeof gEditor.message, "%s", "nothing to undo");
}

// The game beside this executable, as the build and the installation both place it.
bool gameBesideMe(char* out, size_t capacity) {
  char self[EDITOR_PATH_CAPACITY];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return false;
  self[n] = '\0';
  char* slash = std::strrchr(self, '/');
  if (!slash) return false;
  *slash = '\0';
  return std::snprintf(out, capacity, "%s/ironflag", self) < static_cast<int>(capacity);
}

// Saves, then starts the game on the saved file as a process of its own.
void playLevel() {
  copyFileName();
  if (!saveEditorLevel(gEditor)) return;
  char game[EDITOR_PATH_CAPACITY], path[EDITOR_PATH_CAPACITY];
  levelPathOf(gEditor.fileName, path, sizeof path);
  pid_t pid = 0;
  char* argv[] = {game, const_cast<char*>("--level"), path, nullptr};
  if (!gameBesideMe(game, sizeof game) ||
      posix_spawn(&pid, game, nullptr, nullptr, argv, environ) != 0) {
    formatInto(gEditor.message, sizeof gEditor.message, "%s",
               "saved; the game could not be started");
    return;
  }
  formatInto(gEditor.message, sizeof gEditor.message, "playing %.140s", path);
}

// The check results, each from a line of its own, wrapped at spaces to the labels' width;
// continued lines are indented. What does not fit is left out.
void wrapProblems() {
  int line = 0;
  for (int i = 0; i < gEditor.report.count && i < MAX_LEVEL_PROBLEMS; ++i) {
    const char* rest = gEditor.report.problems[i].text;
    const char* indent = "";
    while (*rest != '\0' && line < PROBLEM_LINES) {
      zoLabel* label = gWidgets.problems[line++];
      char* out = label->text;
      const int room = UI_TEXT_CAPACITY - 3;
      int take = 0, fits = 0;
      // Take words while the line fits the label.
      while (rest[take] != '\0' && take < room) {
        int end = take;
        while (rest[end] == ' ') ++end;
        while (rest[end] != '\0' && rest[end] != ' ') ++end;
        formatInto(out, UI_TEXT_CAPACITY, "%s%.*s", indent, end, rest);
        if (textWidth(out, label->font, UI_TEXT_CAPACITY) > label->width && fits > 0) break;
        fits = end;
        take = end;
      }
      if (fits == 0) fits = take;
      formatInto(out, UI_TEXT_CAPACITY, "%s%.*s", indent, fits, rest);
      rest += fits;
      while (*rest == ' ') ++rest;
      indent = "  ";
    }
  }
  while (line < PROBLEM_LINES) gWidgets.problems[line++]->text[0] = '\0';
}

void echoState() {
  formatInto(gWidgets.tileName->text, UI_TEXT_CAPACITY, "paints: %s", TILE_NAMES[gEditor.tile]);
  formatInto(gWidgets.stageName->text, UI_TEXT_CAPACITY, "stage %d of %d, rows %d to %d",
             gEditor.stage + 1, LEVEL_STAGES, shownBottomRow(gEditor),
             shownBottomRow(gEditor) + EDITOR_SHOWN_ROWS - 1);
  formatInto(gWidgets.undoDepth->text, UI_TEXT_CAPACITY, "undo: %d", gEditor.undoDepth);
  formatInto(gWidgets.message->text, UI_TEXT_CAPACITY, "%s", gEditor.message);
  const int count = gEditor.report.count;
  if (count == 0) {
    formatInto(gWidgets.checkSummary->text, UI_TEXT_CAPACITY, "%s",
               "checks: the level is playable");
  } else {
    formatInto(gWidgets.checkSummary->text, UI_TEXT_CAPACITY, "checks: %d problem%s",
               count > MAX_LEVEL_PROBLEMS ? MAX_LEVEL_PROBLEMS : count, count == 1 ? "" : "s");
  }
  wrapProblems();
}

// Drawn behind the UI: a calm backdrop, the labels that echo the state, and the games Play
// started, reaped when they end.
void drawFrame() {
  glClearColor(0.14f, 0.16f, 0.18f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  copyFileName();
  echoState();
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

void buildMapPanel() {
  zoUIContainer* panel = addPanel("Map", 0.0f, 1.0f, 0, -SIDE_WIDTH);
  kaMapGrid* grid = new kaMapGrid;
  grid->offsetX = MARGIN;
  grid->offsetY = MARGIN;
  grid->relativeWidth = 1.0f;
  grid->offsetWidth = -2 * MARGIN;
  grid->relativeHeight = 1.0f;
  grid->offsetHeight = -2 * MARGIN;
  panel->addChild(grid);
}

zoButton* addButton(zoUIContainer* panel, const char* text, int row, int left, int w,
                    void (*handler)()) {
  zoButton* button = addInRow(panel, new zoButton(text), row, left, w);
  button->clicked.connect(handler);
  return button;
}

void buildPalette(zoUIContainer* panel, int row) {
  const zoTexCell* cells[] = {&gCellBrick, &gCellSolid, &gCellGen};
  const uint8_t tiles[] = {TILE_BRICK, TILE_SOLID, TILE_GENERATOR};
  for (int i = 0; i < 3; ++i) {
    zoImageButton* button =
        createImageButton(panel, 0, 0.0f, 0, 1.0f, 40, 0.0f, 40, 0.0f, TILE_NAMES[tiles[i]]);
    button->offsetX = MARGIN + i * 48;
    button->offsetY = -MARGIN - row * ROW - 40;
    button->normalCell = *cells[i];
    button->hoverCell = *cells[i];
    button->tag = tiles[i];
    button->clickedTag.connect(selectTile);
  }
  zoButton* ground = addInRow(panel, new zoButton("Ground"), row, MARGIN + 3 * 48, 80, 40);
  ground->tag = TILE_OPEN;
  ground->clickedTag.connect(selectTile);
}

void buildSidePanel() {
  zoUIContainer* panel = addPanel("Level", 1.0f, 1.0f, -SIDE_WIDTH, SIDE_WIDTH);
  zoLabel* title = addInRow(panel, new zoLabel("Level editor"), 0, MARGIN, -MARGIN);
  title->font = 2;
  buildPalette(panel, 1);
  gWidgets.tileName = addInRow(panel, new zoLabel(""), 3, MARGIN, -MARGIN);
  for (int stage = 0; stage < LEVEL_STAGES; ++stage) {
    char text[16];
    formatInto(text, sizeof text, "Stage %d", stage + 1);
    zoButton* button = addInRow(panel, new zoButton(text), 4, MARGIN + stage * 92, 86);
    button->tag = stage;
    button->clickedTag.connect(selectStage);
  }
  gWidgets.stageName = addInRow(panel, new zoLabel(""), 5, MARGIN, -MARGIN);
  gWidgets.mirror = addInRow(panel, new zoCheckBox("Mirror"), 6, MARGIN, 110, 18);
  gWidgets.mirror->clicked.connect(toggleMirror);
  addButton(panel, "Undo", 6, 130, 80, undoLast);
  gWidgets.undoDepth = addInRow(panel, new zoLabel(""), 6, 220, -MARGIN);
  gWidgets.fileName = addInRow(panel, new zoEditField(gEditor.fileName), 7, MARGIN, -MARGIN);
  addButton(panel, "New", 8, MARGIN, 64, newLevel);
  addButton(panel, "Open", 8, MARGIN + 70, 64, openLevel);
  addButton(panel, "Save", 8, MARGIN + 140, 64, saveLevel);
  addButton(panel, "Play", 8, MARGIN + 210, 64, playLevel);
  gWidgets.message = addInRow(panel, new zoLabel(""), 9, MARGIN, -MARGIN);
  gWidgets.checkSummary = addInRow(panel, new zoLabel(""), 10, MARGIN, -MARGIN);
  for (int i = 0; i < PROBLEM_LINES; ++i) {
    gWidgets.problems[i] = addInRow(panel, new zoLabel(""), 11, MARGIN, -MARGIN, 18);
    gWidgets.problems[i]->offsetY -= i * 18;  // closer than the rows of widgets
  }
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
  w.field("path", static_cast<const char*>(path));
  w.field("stage", gEditor.stage);
  w.field("tile", TILE_NAMES[gEditor.tile]);
  w.field("mirror", gEditor.mirror);
  w.field("undoDepth", gEditor.undoDepth);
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
void setUpEditor() {
  initUI();  // first, so the toolkit's handlers run before the editor's on every signal
  loadSpriteSheet();
  newEditorLevel(gEditor);
  if (gStartFile[0] != '\0') {
    formatInto(gEditor.fileName, sizeof gEditor.fileName, "%s", gStartFile);
    char path[EDITOR_PATH_CAPACITY];
    levelPathOf(gEditor.fileName, path, sizeof path);
    if (access(path, F_OK) == 0) {
      openEditorLevel(gEditor);
    } else {
      formatInto(gEditor.message, sizeof gEditor.message, "%s", "a new level");
    }
  }
  gWidgets = {};
  buildMapPanel();
  buildSidePanel();
  gFrameSignal.connect(drawFrame);
}

void tearDownEditor() {
  gFrameSignal.disconnect(drawFrame);
  shutdownUI();
}

}  // namespace

void setEditorStartFile(const char* name) {
  formatInto(gStartFile, sizeof gStartFile, "%s", name);
}

const zoApplication gEditorApplication = {setUpEditor, tearDownEditor, writeDump};
