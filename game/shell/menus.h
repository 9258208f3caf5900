// The game's menus: eight panels built once from the toolkit's widgets, the full-screen button,
// and what their buttons do. Every panel starts hidden but the main menu; the game flow and the
// buttons show one menu panel at a time (the world's setScreen and showPanel below).
#pragma once

class zoImageButton;
class zoUIContainer;

constexpr int MENU_PANEL_COUNT = 7;

// The seven menu panels that the screen and panel switches hide and show.
extern zoUIContainer* gPanelMain;
extern zoUIContainer* gPanelPause;
extern zoUIContainer* gPanelLevels;
extern zoUIContainer* gPanelAbout;
extern zoUIContainer* gPanelGameOver;
extern zoUIContainer* gPanelWin;
extern zoUIContainer* gPanelLevelDone;
// Touched by neither switch: the debug panel is never shown, the full-screen button always is.
extern zoUIContainer* gPanelDebug;
extern zoImageButton* gBtnFullscreen;

// The seven menu panels in a fixed order (main, pause, levels, about, game over, win, level
// done), for the switches that act on all of them. Null until the menus are built.
zoUIContainer* menuPanel(int index);

// Shows or hides one panel.
void setPanelVisible(zoUIContainer* panel, bool visible);
// Hides every menu panel, then shows this one (the screen stays as it is).
void showPanel(zoUIContainer* panel);

// Builds every element, registers the panels and connects the buttons, and connects the world's
// screen and flow-panel signals to the panel switches (once, however often it runs). Needs the
// toolkit (gUIRoot) and the button and logo textures; runs once, from setupGame.
void buildMenus();

// Button handlers.
void onStartGame();           // level 0
void onStartGame(int level);  // the level buttons: the tag is ignored, level 0 starts
void onNextLevel();           // the level the flow has already advanced to
void onResume();
void onBackToMain();
void onShowAbout();
// The list of the player's levels (the Levels button). A level chosen there plays as --level
// plays it.
void onShowLevels();
// Shows the Levels button while the levels folder holds a level (the main menu does this itself
// whenever it is shown).
void refreshLevelsMenu();
void onQuit();  // a close request to the game window: the main loop ends after this pass
void onToggleFullscreen();
void onDebugButton();
