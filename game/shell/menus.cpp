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

#include "app/platform/platform.h"
#include "app/window.h"
#include "game/world/assets.h"
#include "game/world/level_start.h"
#include "game/world/menu_look.h"
#include "game/world/play_state.h"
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
}

// Never shown; kept for starting a chosen level.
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
