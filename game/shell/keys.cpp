// The game's keyboard commands. Steering is not here: the play-field update polls the arrow keys.
#include "game/shell/keys.h"

#include "app/platform/keycodes.h"
#include "app/volume.h"
#include "app/window.h"
#include "game/shell/menu_keys.h"
#include "game/shell/menus.h"
#include "game/world/assets.h"
#include "game/world/level_start.h"
#include "game/world/objects.h"
#include "game/world/play_state.h"

namespace {

// The player has at most one shot in flight; an exploded bullet counts until it is removed.
bool playerBulletInFlight() {
  for (int i = 0; i < gObjects.count; ++i) {
    const kaGameObject* object = gObjects[i];
    if (object->kind == KIND_BULLET && static_cast<const kaBullet*>(object)->owner == gPlayer)
      return true;
  }
  return false;
}

// The volume keys work on every screen; held, - and = go on stepping with the key's repeat.
bool volumeKey(int key, int firstPress) {
  switch (key) {
    case VK_OEM_MINUS:
      stepVolume(-1);
      return true;
    case VK_OEM_PLUS:
      stepVolume(+1);
      return true;
    case 'M':
      if (firstPress) toggleMute();
      return true;
    default:
      return false;
  }
}

}  // namespace

void onGameKeyDown(int key, int firstPress) {
  if (menuKeyDown(key, firstPress) || volumeKey(key, firstPress) || firstPress == 0) return;
  switch (key) {
    case VK_F5:
      startLevel(0);
      break;
    case VK_SPACE:
      if (gScreen == SCREEN_FIELD && gPlayState == STATE_PLAYING && !playerBulletInFlight())
        gPlayer->fire();
      break;
    case VK_F1:
      gSndStageUp->play();
      break;
    case VK_F6:
      advanceStage();
      break;
    case VK_F11:
      setFullscreen(!gFullscreen);
      break;
    default:
      break;
  }
}

// Escape pauses on release, and only a game in play; on the pause panel it resumes.
void onGameKeyUp(int key) {
  if (key != VK_ESCAPE || gScreen != SCREEN_FIELD || gPlayState != STATE_PLAYING) {
    menuKeyUp(key);
    return;
  }
  setPlayState(STATE_PAUSED);
  setScreen(SCREEN_MENU);
  showPanel(gPanelPause);
}
