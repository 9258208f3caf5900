// The game's menus: the panels, their buttons and pictures, and the button handlers.
//
// Index
//   Handles
//   Pictures        cells on the button sheet and the logo sheet
//   Building        one helper per kind of element, then every element in creation order
//   Connections     made once every element exists
//   Handlers
//
// Every panel and picture is frameless: only the pictures on the two sheets show, never a
// caption, so the texts below name the elements in state dumps and nothing else.
#include "game/shell/menus.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/platform/platform.h"
#include "app/window.h"
#include "game/world/assets.h"
#include "game/world/level_files.h"
#include "game/world/level_start.h"
#include "game/world/menu_look.h"
#include "game/world/play_state.h"
#include "gfx/text.h"
#include "ui/ui.h"

// ---------------------------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------------------------
zoUIContainer* gPanelMain = nullptr;
zoUIContainer* gPanelPause = nullptr;
zoUIContainer* gPanelLevels = nullptr;
zoUIContainer* gPanelAbout = nullptr;
zoUIContainer* gPanelGameOver = nullptr;
zoUIContainer* gPanelWin = nullptr;
zoUIContainer* gPanelLevelDone = nullptr;
zoUIContainer* gPanelDebug = nullptr;
zoImageButton* gBtnFullscreen = nullptr;

zoUIContainer* menuPanel(int index) {
  assert(index >= 0 && index < MENU_PANEL_COUNT && "menu panel index out of range");
  zoUIContainer* const panels[MENU_PANEL_COUNT] = {gPanelMain,     gPanelPause,    gPanelLevels,
                                                   gPanelAbout,    gPanelGameOver, gPanelWin,
                                                   gPanelLevelDone};
  return panels[index];
}

// The play states also run without menus (the world's own tests): a panel not yet built is
// skipped.
void setPanelVisible(zoUIContainer* panel, bool visible) {
  if (panel != nullptr) panel->visible = visible;
}

namespace {

void hideAllPanels() {
  for (int i = 0; i < MENU_PANEL_COUNT; ++i) setPanelVisible(menuPanel(i), false);
}

// A switch of screen hides every menu panel; the flow's panels are the ones a level ends on.
void onScreenChanged(int) {
  hideAllPanels();
}

void onFlowPanel(int flowPanel) {
  switch (flowPanel) {
    case FLOW_PANEL_LEVEL_DONE:
      showPanel(gPanelLevelDone);
      break;
    case FLOW_PANEL_WIN:
      showPanel(gPanelWin);
      break;
    case FLOW_PANEL_GAME_OVER:
      showPanel(gPanelGameOver);
      break;
    default:
      assert(false && "unknown flow panel");
      break;
  }
}

void connectWorldSignals() {
  gScreenChangedSignal.disconnect(onScreenChanged);
  gScreenChangedSignal.connect(onScreenChanged);
  gFlowPanelSignal.disconnect(onFlowPanel);
  gFlowPanelSignal.connect(onFlowPanel);
}

}  // namespace

void showPanel(zoUIContainer* panel) {
  hideAllPanels();
  setPanelVisible(panel, true);
}

namespace {

// ---------------------------------------------------------------------------------------------
// Pictures: the button sheet's (game/world/menu_look.h) and the logo sheet's, whose pictures look
// the same hovered or not.
// ---------------------------------------------------------------------------------------------
void showLogoPicture(zoImageButton* picture, float u0, float v0, float u1, float v1) {
  picture->normalCell = {gTexLogo, u0, v0, u1, v1};
  picture->hoverCell = picture->normalCell;
}

// ---------------------------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------------------------
struct Layout {
  int x, y, width, height;                           // pixel offsets
  float relativeX, relativeY, relativeW, relativeH;  // factors of the parent's size
};

// Every panel but the main menu and the debug panel: 512 x 240 around the client's centre.
constexpr Layout CENTRED_PANEL = {-256, -120, 512, 240, 0.5f, 0.5f, 0.0f, 0.0f};
// The one button of such a panel, below its picture; the pause panel's sits higher.
constexpr Layout PANEL_BUTTON = {-128, -96, 256, 64, 0.5f, 0.5f, 0.0f, 0.0f};

void applyLayout(zoUIBase* e, const Layout& l) {
  e->offsetX = l.x;
  e->offsetY = l.y;
  e->offsetWidth = l.width;
  e->offsetHeight = l.height;
  e->relativeX = l.relativeX;
  e->relativeY = l.relativeY;
  e->relativeWidth = l.relativeW;
  e->relativeHeight = l.relativeH;
}

// A top-level panel, registered right after its layout is set.
zoUIContainer* createPanel(const Layout& layout, bool visible) {
  zoUIContainer* panel = new zoUIContainer("");
  applyLayout(panel, layout);
  registerElement(panel);
  panel->visible = visible;
  return panel;
}

zoImageButton* createPicture(zoUIContainer* panel, const Layout& l, const char* text) {
  return createImageButton(panel, l.x, l.relativeX, l.y, l.relativeY, l.width, l.relativeW,
                           l.height, l.relativeH, text);
}

zoImageButton* createSheetButton(zoUIContainer* panel, const Layout& layout, const char* text,
                                 kaSheetRows picture) {
  zoImageButton* button = createPicture(panel, layout, text);
  showButtonPicture(button, picture);
  return button;
}

template <typename Widget>
Widget* addWidget(zoUIContainer* panel, Widget* widget, const Layout& layout) {
  applyLayout(widget, layout);
  panel->addChild(widget);
  return widget;
}

// The buttons that get connections, kept until every element exists.
struct MenuButtons {
  zoUIBase* debug;
  zoImageButton *start, *about, *quit, *back, *again, *credits, *next, *resume;
  zoButton* levels[3];
};

// Hidden for good: a stage-advance button and a slider that nothing reads.
void buildDebugPanel(MenuButtons& b) {
  gPanelDebug = createPanel({-210, 10, 200, -20, 1.0f, 0.0f, 0.0f, 1.0f}, false);
  zoProgressBar* slider =
      addWidget(gPanelDebug, new zoProgressBar("Button"), {4, 4, 80, 20, 0, 0, 0, 0});
  slider->setRange(0.0f, 4.0f, 0.0f);  // emits valueChanged to no one
  slider->steps = 5;
  b.debug = addWidget(gPanelDebug, new zoButton("Button"), {4, 40, 80, 20, 0, 0, 0, 0});
}

// At the top-left corner of the client area at every size, on every screen.
void buildFullscreenButton() {
  gBtnFullscreen = new zoImageButton("[F11] Toggle Fullscreen");
  applyLayout(gBtnFullscreen, {0, -32, 256, 32, 0.0f, 1.0f, 0.0f, 0.0f});
  showButtonPicture(gBtnFullscreen, PICTURE_FULLSCREEN);
  registerElement(gBtnFullscreen);
}

// The main menu's buttons and logo, and the Levels button that joins them (below Start, the
// whole column 32 pixels higher) while the levels folder holds a level. Without one the menu is
// built exactly as it always was.
struct MainMenu {
  zoImageButton *start, *about, *quit, *logo, *levels;
};
MainMenu gMain{};

constexpr int MENU_BUTTON_STEP = 64;

void placeMainMenu(bool withLevels) {
  const int lift = withLevels ? MENU_BUTTON_STEP / 2 : 0;
  const int below = withLevels ? MENU_BUTTON_STEP : 0;  // room for Levels under Start
  gMain.start->offsetY = -64 + lift;
  gMain.about->offsetY = -128 + lift - below;
  gMain.quit->offsetY = -192 + lift - below;
  gMain.logo->offsetY = lift;
  if (gMain.levels != nullptr) {
    gMain.levels->offsetY = -128 + lift;
    gMain.levels->visible = withLevels;
  }
}

void buildMainPanel(MenuButtons& b) {
  gPanelMain = createPanel({0, 0, 0, 0, 0.05f, 0.05f, 0.9f, 0.9f}, true);
  b.start =
      createSheetButton(gPanelMain, {-128, -64, 256, 64, 0.5f, 0.5f, 0, 0}, "Start", PICTURE_START);
  b.about = createSheetButton(gPanelMain, {-128, -128, 256, 64, 0.5f, 0.5f, 0, 0}, "About",
                              PICTURE_ABOUT);
  b.quit =
      createSheetButton(gPanelMain, {-128, -192, 256, 64, 0.5f, 0.5f, 0, 0}, "Quit", PICTURE_QUIT);
  zoImageButton* logo = createPicture(gPanelMain, {-192, 0, 384, 192, 0.5f, 0.5f, 0, 0}, "LOGO");
  showLogoPicture(logo, 0.0f, 0.5f, 1.0f, 1.0f);
  gMain = {b.start, b.about, b.quit, logo, nullptr};
}

// Holds three level buttons that are never shown until the player's levels first need the
// panel; then it becomes the list of the levels folder (below).
void buildLevelsPanel(MenuButtons& b) {
  gPanelLevels = createPanel({-200, -100, 400, 200, 0.5f, 0.5f, 0, 0}, false);
  const char* const names[3] = {"Level 0", "Level 1", "Level 2"};
  for (int i = 0; i < 3; ++i) {
    b.levels[i] =
        addWidget(gPanelLevels, new zoButton(names[i]), {4 + 100 * i, 4, 90, 40, 0, 0, 0, 0});
    b.levels[i]->tag = i;
  }
}

void buildAboutPanel(MenuButtons& b) {
  gPanelAbout = createPanel(CENTRED_PANEL, false);
  b.back = createSheetButton(gPanelAbout, PANEL_BUTTON, "Back", PICTURE_BACK);
  zoImageButton* picture =
      createPicture(gPanelAbout, {-256, 0, 512, 128, 0.5f, 0.5f, 0, 0}, "About");
  showLogoPicture(picture, 0.0f, 0.25f, 1.0f, 0.5f);
}

// A centred panel with one button and a caption above it from the logo sheet.
zoUIContainer* buildCaptionPanel(zoImageButton*& button, kaSheetRows buttonPicture,
                                 int captionWidth, float u0, float v0, float u1, float v1) {
  zoUIContainer* panel = createPanel(CENTRED_PANEL, false);
  button = createSheetButton(panel, PANEL_BUTTON, "Back", buttonPicture);
  zoImageButton* caption =
      createPicture(panel, {-captionWidth / 2, 0, captionWidth, 64, 0.5f, 0.5f, 0, 0}, "im");
  showLogoPicture(caption, u0, v0, u1, v1);
  return panel;
}

void buildPausePanel(MenuButtons& b) {
  gPanelPause = createPanel(CENTRED_PANEL, false);
  b.resume =
      createSheetButton(gPanelPause, {-128, -32, 256, 64, 0.5f, 0.5f, 0, 0}, "Back", PICTURE_NEXT);
}

// ---------------------------------------------------------------------------------------------
// Connections, in a fixed order once every element exists.
// ---------------------------------------------------------------------------------------------
void connectButtons(const MenuButtons& b) {
  b.debug->clicked.connect(onDebugButton);
  gBtnFullscreen->clicked.connect(onToggleFullscreen);
  b.start->clicked.connect(onStartGame);
  b.about->clicked.connect(onShowAbout);
  b.quit->clicked.connect(onQuit);
  b.back->clicked.connect(onBackToMain);
  b.again->clicked.connect(onStartGame);
  b.credits->clicked.connect(onShowAbout);
  b.next->clicked.connect(onNextLevel);
  b.resume->clicked.connect(onResume);
  for (zoButton* level : b.levels) level->clickedTag.connect(onStartGame);
}

}  // namespace

void buildMenus() {
  assert(gUIRoot != nullptr && "the menus need the toolkit: initUI first");
  connectWorldSignals();
  MenuButtons b{};
  buildDebugPanel(b);
  buildFullscreenButton();
  buildMainPanel(b);
  buildLevelsPanel(b);
  buildAboutPanel(b);
  gPanelGameOver = buildCaptionPanel(b.again, PICTURE_START, 256, 0.5f, 0.125f, 1.0f, 0.25f);
  gPanelWin = buildCaptionPanel(b.credits, PICTURE_ABOUT, 512, 0.0f, 0.0f, 1.0f, 0.125f);
  gPanelLevelDone = buildCaptionPanel(b.next, PICTURE_NEXT, 256, 0.0f, 0.125f, 0.5f, 0.25f);
  buildPausePanel(b);
  connectButtons(b);
  refreshLevelsMenu();
}

// ---------------------------------------------------------------------------------------------
// The player's levels: the Levels button on the main menu and the list panel. Both are built the
// first time the levels folder holds a level, so that without one nothing of them exists.
// ---------------------------------------------------------------------------------------------
namespace {

constexpr int LEVEL_ROWS = 8;  // rows the list shows at once
constexpr int LEVEL_ROW_HEIGHT = 30;
constexpr Layout LEVELS_PANEL = {-320, -230, 640, 460, 0.5f, 0.5f, 0.0f, 0.0f};
constexpr int NAME_WIDTH = 220, PROBLEM_X = 236, PROBLEM_WIDTH = 392;

struct LevelsPanel {
  bool built = false;
  int first = 0;  // the first listed level shown
  zoLabel* title;
  zoButton* names[LEVEL_ROWS];   // a level the game plays: a button
  zoLabel* refused[LEVEL_ROWS];  // one it will not: its name, not clickable
  zoLabel* problems[LEVEL_ROWS];
  zoButton *earlier, *later;
  zoImageButton* back;
};
LevelsPanel gLevels;
const kaLevelList* gLevelList = nullptr;  // the menu's list, once the panel has been shown

// Copies as much of text as fits in width pixels of font, ending in "..." when cut.
void fitText(char* out, size_t capacity, const char* text, int font, int width) {
  std::snprintf(out, capacity, "%s", text);
  const size_t whole = std::strlen(out);
  if (textWidth(out, font, static_cast<int>(whole)) <= width) return;
  const int dots = textWidth("...", font, 3);
  size_t n = whole;
  while (n > 0 && textWidth(out, font, static_cast<int>(n)) + dots > width) --n;
  std::snprintf(out + n, capacity - n, "...");
}

void showLevelRows() {
  for (int row = 0; row < LEVEL_ROWS; ++row) {
    const int i = gLevels.first + row;
    const bool shown = i < gLevelList->count;
    const bool playable = shown && gLevelList->entries[i].problem[0] == '\0';
    gLevels.names[row]->visible = playable;
    gLevels.refused[row]->visible = shown && !playable;
    gLevels.problems[row]->visible = shown && !playable;
    gLevels.names[row]->tag = i;
    if (!shown) continue;
    fitText(gLevels.names[row]->text, UI_TEXT_CAPACITY, gLevelList->entries[i].name, 0,
            NAME_WIDTH - 8);
    std::snprintf(gLevels.refused[row]->text, UI_TEXT_CAPACITY, "%s", gLevels.names[row]->text);
    fitText(gLevels.problems[row]->text, UI_TEXT_CAPACITY, gLevelList->entries[i].problem, 0,
            PROBLEM_WIDTH);
  }
  gLevels.earlier->visible = gLevels.first > 0;
  gLevels.later->visible = gLevels.first + LEVEL_ROWS < gLevelList->count;
}

void onEarlierLevels() {
  gLevels.first = gLevels.first > LEVEL_ROWS ? gLevels.first - LEVEL_ROWS : 0;
  showLevelRows();
}

void onLaterLevels() {
  if (gLevels.first + LEVEL_ROWS < gLevelList->count) gLevels.first += LEVEL_ROWS;
  showLevelRows();
}

// Plays the chosen level as --level does; a file that changed since the list was made is
// refused with its reason, in the list and on standard error.
void onChooseLevel(int index) {
  std::string message;
  if (!menuPlayLevel("ironflag", index, message)) {
    std::fputs(message.c_str(), stderr);
    showLevelRows();
    return;
  }
  startLevel(0);
}

zoLabel* addLabel(zoUIContainer* panel, const char* text, int x, int y, int width) {
  return addWidget(panel, new zoLabel(text), {x, y, width, LEVEL_ROW_HEIGHT - 4, 0, 0, 0, 0});
}

void buildLevelsList() {
  for (int i = 1; i < gPanelLevels->childCount; ++i) gPanelLevels->children[i]->visible = false;
  applyLayout(gPanelLevels, LEVELS_PANEL);
  gPanelLevels->frameless = 0;
  const int top = LEVELS_PANEL.height - 40;
  gLevels.title = addLabel(gPanelLevels, "Your levels", 16, top, 300);
  gLevels.title->font = 1;
  for (int row = 0; row < LEVEL_ROWS; ++row) {
    const int y = top - 34 - row * LEVEL_ROW_HEIGHT;
    gLevels.names[row] = addWidget(gPanelLevels, new zoButton(""),
                                   {12, y, NAME_WIDTH, LEVEL_ROW_HEIGHT - 4, 0, 0, 0, 0});
    gLevels.names[row]->clickedTag.connect(onChooseLevel);
    gLevels.refused[row] = addLabel(gPanelLevels, "", 16, y, NAME_WIDTH);
    gLevels.problems[row] = addLabel(gPanelLevels, "", PROBLEM_X, y, PROBLEM_WIDTH);
  }
  const int arrowsY = top - 34 - LEVEL_ROWS * LEVEL_ROW_HEIGHT;
  gLevels.earlier = addWidget(gPanelLevels, new zoButton("Earlier levels"),
                              {12, arrowsY, 200, LEVEL_ROW_HEIGHT - 4, 0, 0, 0, 0});
  gLevels.earlier->clicked.connect(onEarlierLevels);
  gLevels.later = addWidget(gPanelLevels, new zoButton("Later levels"),
                            {428, arrowsY, 200, LEVEL_ROW_HEIGHT - 4, 0, 0, 0, 0});
  gLevels.later->clicked.connect(onLaterLevels);
  gLevels.back =
      createSheetButton(gPanelLevels, {-128, 8, 256, 64, 0.5f, 0.0f, 0, 0}, "Back", PICTURE_BACK);
  gLevels.back->clicked.connect(onBackToMain);
  gLevels.built = true;
}

// The Levels button, made the first time it is needed and shown while the folder holds a level.
void refreshMainMenu() {
  if (gMain.start == nullptr) return;
  const bool levels = menuHoldsLevels();
  if (levels && gMain.levels == nullptr) {
    gMain.levels = createSheetButton(gPanelMain, {-128, -128, 256, 64, 0.5f, 0.5f, 0, 0}, "Levels",
                                     PICTURE_LEVELS);
    gMain.levels->clicked.connect(onShowLevels);
  }
  if (gMain.levels == nullptr) return;
  placeMainMenu(levels);
  gPanelMain->resize(gUIWidth, gUIHeight);
}

}  // namespace

void refreshLevelsMenu() {
  refreshMainMenu();
}

void onShowLevels() {
  if (!gLevels.built) buildLevelsList();
  gLevelList = &menuListLevels();
  gLevels.first = 0;
  showLevelRows();
  setScreen(SCREEN_MENU);
  showPanel(gPanelLevels);
  gPanelLevels->resize(gUIWidth, gUIHeight);
}

// ---------------------------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------------------------
void onStartGame() {
  startLevel(0);
}

void onStartGame(int) {
  startLevel(0);
}

// The flow has already advanced gLevel when it shows the level-complete panel.
void onNextLevel() {
  startLevel(gLevel);
}

// Back to the field, where the game goes on as it stood: a level completed while paused (F6 on
// the pause panel) runs its delay to the level-complete panel instead of playing on without
// generators.
void onResume() {
  setPanelVisible(gPanelPause, false);
  setScreen(SCREEN_FIELD);
  if (gPlayState == STATE_PAUSED) setPlayState(STATE_PLAYING);
}

void onBackToMain() {
  setScreen(SCREEN_MENU);
  showPanel(gPanelMain);
  refreshLevelsMenu();
}

void onShowAbout() {
  setScreen(SCREEN_MENU);
  showPanel(gPanelAbout);
}

// Sent, not posted: the window procedure answers it at once with the quit message, which the
// message drain of this very pass meets, so the loop ends after this pass.
void onQuit() {
  gPlatform->sendMessage(gWindow, WM_CLOSE, 0, 0);
}

void onToggleFullscreen() {
  setFullscreen(!gFullscreen);
}

void onDebugButton() {
  if (gScreen == SCREEN_FIELD)
    advanceStage();
  else
    gSndStageUp->play();
}
