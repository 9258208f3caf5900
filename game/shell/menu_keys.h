// The menus without a mouse: on the menu screen the arrow keys move the hover between the shown
// panel's buttons and Return or Space clicks the hovered one; Escape on the pause panel resumes.
#pragma once

class zoUIBase;
class zoUIContainer;

constexpr int MENU_CYCLE_CAPACITY = 16;  // buttons of one panel the keys step through

// The buttons of panel that the keys step through: visible children with a click handler, in
// their on-screen order from the top (left first among equals). Returns how many.
int menuCycle(const zoUIContainer* panel, zoUIBase* buttons[MENU_CYCLE_CAPACITY]);

// The menu panel on show, or null (on the field, or before the menus exist).
zoUIContainer* shownMenuPanel();

// Key handlers called by the game's own: true when the key was a menu command.
bool menuKeyDown(int key, int firstPress);
bool menuKeyUp(int key);
