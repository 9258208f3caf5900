// The menu panels that the screen and panel switches hide and show. The panels themselves come
// with the menus; until they are built every handle is null and the switches skip it.
#pragma once

class zoUIContainer;

constexpr int MENU_PANEL_COUNT = 7;

extern zoUIContainer* gPanelMain;
extern zoUIContainer* gPanelPause;
extern zoUIContainer* gPanelLevels;
extern zoUIContainer* gPanelAbout;
extern zoUIContainer* gPanelGameOver;
extern zoUIContainer* gPanelWin;
extern zoUIContainer* gPanelLevelDone;

// The seven panel handles in a fixed order (main, pause, levels, about, game over, win, level
// done), for the switches that act on all of them.
zoUIContainer* menuPanel(int index);

// Shows or hides one panel; a null panel is skipped.
void setPanelVisible(zoUIContainer* panel, bool visible);
