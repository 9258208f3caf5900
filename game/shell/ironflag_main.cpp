// ironflag: the game on the desktop.
#include "app/desktop_run.h"
#include "game/shell/game_application.h"

int main() {
  return runOnDesktop(gGameApplication);
}
