// The menu panel handles. The panels are built with the menus; until then they stay null.
#include "game/shell/menus.h"

#include <cassert>

zoUIContainer* gPanelMain = nullptr;
zoUIContainer* gPanelPause = nullptr;
zoUIContainer* gPanelLevels = nullptr;
zoUIContainer* gPanelAbout = nullptr;
zoUIContainer* gPanelGameOver = nullptr;
zoUIContainer* gPanelWin = nullptr;
zoUIContainer* gPanelLevelDone = nullptr;

zoUIContainer* menuPanel(int index) {
  assert(index >= 0 && index < MENU_PANEL_COUNT && "menu panel index out of range");
  zoUIContainer* const panels[MENU_PANEL_COUNT] = {gPanelMain,     gPanelPause,    gPanelLevels,
                                                   gPanelAbout,    gPanelGameOver, gPanelWin,
                                                   gPanelLevelDone};
  return panels[index];
}

void setPanelVisible(zoUIContainer* panel, bool visible) {
  (void)visible;
  if (panel == nullptr) return;
  assert(false && "menu panels exist only once the menus are built");
}
