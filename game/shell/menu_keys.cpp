// The menus from the keyboard (and so from a controller, whose buttons arrive as keys). The
// hover is the toolkit's own, set as a mouse move sets it, so a stepped-to button looks exactly
// like one under the mouse, and the next mouse move takes the hover back.
//
// The full-screen button stays out of the cycle: it sits on every screen, also in play, and F11
// (a controller's right shoulder) already does what it does.
#include "game/shell/menu_keys.h"

#include "app/platform/keycodes.h"
#include "game/shell/menus.h"
#include "game/world/play_state.h"
#include "ui/ui.h"

namespace {

bool hasClickHandler(const zoUIBase* e) {
  return e->clicked.functionCount + e->clicked.memberCount + e->clickedTag.functionCount +
             e->clickedTag.memberCount >
         0;
}

// Higher on screen first; on one row, the left one first.
bool comesBefore(const zoUIBase* a, const zoUIBase* b) {
  const int topA = a->y + a->height, topB = b->y + b->height;
  return topA != topB ? topA > topB : a->x < b->x;
}

// Index in the cycle of the panel's hovered child, or -1 when no cycle button is hovered.
int hoveredPosition(const zoUIContainer* panel, zoUIBase* const* buttons, int count) {
  for (int i = 0; i < count; ++i)
    if (buttons[i]->id == panel->hoverChild && buttons[i]->hovered) return i;
  return -1;
}

void hoverButton(zoUIContainer* panel, zoUIBase* button) {
  setHover(panel->id);
  panel->setChildHover(button->id);
}

// Next (step +1) or previous (-1) button, wrapping; from none, the first or the last.
void stepHover(zoUIContainer* panel, int step) {
  zoUIBase* buttons[MENU_CYCLE_CAPACITY];
  const int count = menuCycle(panel, buttons);
  if (count == 0) return;
  const int at = hoveredPosition(panel, buttons, count);
  const int next = at < 0 ? (step > 0 ? 0 : count - 1) : (at + step + count) % count;
  hoverButton(panel, buttons[next]);
}

// The hovered button, or the topmost when none is, gets the click a mouse would give it.
void clickHovered(zoUIContainer* panel) {
  zoUIBase* buttons[MENU_CYCLE_CAPACITY];
  const int count = menuCycle(panel, buttons);
  if (count == 0) return;
  const int at = hoveredPosition(panel, buttons, count);
  buttons[at < 0 ? 0 : at]->click();
}

}  // namespace

int menuCycle(const zoUIContainer* panel, zoUIBase* buttons[MENU_CYCLE_CAPACITY]) {
  int count = 0;
  for (int i = 1; i < panel->childCount && count < MENU_CYCLE_CAPACITY; ++i) {
    zoUIBase* child = panel->children[i];
    if (!child->visible || !hasClickHandler(child)) continue;
    int at = count++;
    for (; at > 0 && comesBefore(child, buttons[at - 1]); --at) buttons[at] = buttons[at - 1];
    buttons[at] = child;
  }
  return count;
}

zoUIContainer* shownMenuPanel() {
  if (gScreen != SCREEN_MENU) return nullptr;
  for (int i = 0; i < MENU_PANEL_COUNT; ++i) {
    zoUIContainer* panel = menuPanel(i);
    if (panel != nullptr && panel->visible) return panel;
  }
  return nullptr;
}

// Moves and clicks act on first presses only, like every key command of the game.
bool menuKeyDown(int key, int firstPress) {
  zoUIContainer* panel = shownMenuPanel();
  if (panel == nullptr || firstPress == 0) return false;
  switch (key) {
    case VK_UP:
    case VK_LEFT:
      stepHover(panel, -1);
      return true;
    case VK_DOWN:
    case VK_RIGHT:
      stepHover(panel, +1);
      return true;
    case VK_RETURN:
    case VK_SPACE:
      clickHovered(panel);
      return true;
    default:
      return false;
  }
}

// Escape acts on release, as the pause does: the release that paused cannot also resume.
bool menuKeyUp(int key) {
  if (key != VK_ESCAPE || gPlayState != STATE_PAUSED || shownMenuPanel() != gPanelPause)
    return false;
  onResume();
  return true;
}
