// A controller playing the real game: the SDL backend, the window procedure, the toolkit and the
// game's own handlers, with SDL's virtual joystick standing in for a controller (no physical
// device exists here). The controller is plugged in before the game starts, so start-up has to
// open it; one more is plugged in while the game runs.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "app/input.h"
#include "app/main_loop.h"
#include "app/platform/keycodes.h"
#include "app/platform/sdl_platform.h"
#include "app/window.h"
#include "audio/audio.h"
#include "game/shell/menus.h"
#include "game/shell/setup.h"
#include "game/world/bullet.h"
#include "game/world/game_frame.h"
#include "game/world/objects.h"
#include "game/world/play_state.h"
#include "tests/app/private_display.h"
#include "tests/app/virtual_pad.h"
#include "tests/support/wait_until.h"
#include "ui/ui.h"

namespace {

VirtualPad* gPad = nullptr;

class GameWithController : public ::testing::Environment {
 public:
  void SetUp() override {
    static PrivateDisplay display;
    if (!display.start(640, 480, false) && !std::getenv("DISPLAY")) return;
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);  // for the virtual device, before the game starts
    gPad = new VirtualPad;
    static SdlPlatform platform;
    gPlatform = &platform;
    openWindow();
    initAudio();
    initUI();
    setupGame();
  }
  void TearDown() override {
    if (!gWindow) return;
    delete gPad;
    destroyAllObjects();
    shutdownUI();
    shutdownAudio();
  }
};
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new GameWithController);

// Drains like the main loop's drain until done() holds, or a generous deadline has passed; says
// whether it held.
bool drainUntil(const std::function<bool()>& done) {
  return waitUntil([&] {
    PlatformMessage message;
    while (gPlatform->peekMessage(message)) {
      if (message.message == WM_QUIT) continue;
      gPlatform->translateMessage(message);
      gPlatform->dispatchMessage(message);
    }
    return done();
  });
}

// Presses and lets go, waiting for the key the button holds to go down and up again.
void tap(SDL_GameControllerButton button, int key) {
  gPad->button(button, true);
  ASSERT_TRUE(drainUntil([&] { return isKeyDown(key) == 1; })) << "key " << key << " down";
  gPad->button(button, false);
  ASSERT_TRUE(drainUntil([&] { return isKeyDown(key) == 0; })) << "key " << key << " up";
}

bool playerBulletFlying() {
  for (int i = 0; i < gObjects.count; ++i)
    if (gObjects[i]->kind == KIND_BULLET && static_cast<kaBullet*>(gObjects[i])->owner == gPlayer)
      return true;
  return false;
}

void runFieldFrames(int frames) {
  gFrameMs = 10;
  for (int i = 0; i < frames; ++i) {
    gTimeMs += 10;
    renderFrame();
  }
}

TEST(ControllerPlaysTheGame, StartsSteersFiresPausesWorksThePausePanelAndRestarts) {
  if (!gWindow) GTEST_SKIP() << "no DISPLAY: the game needs a window";
  ASSERT_TRUE(gPad->ok()) << SDL_GetError();
  ASSERT_EQ(gScreen, SCREEN_MENU);

  // A on the main menu clicks Start.
  tap(SDL_CONTROLLER_BUTTON_A, VK_SPACE);
  EXPECT_EQ(gScreen, SCREEN_FIELD);
  EXPECT_EQ(gPlayState, STATE_INTRO);
  setPlayState(STATE_PLAYING);  // the intro's 2000 ms are the flow's own concern

  // The stick steers: the tank turns left and moves.
  const float startX = gPlayer->x;
  gPad->axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  ASSERT_TRUE(drainUntil([] { return isKeyDown(VK_LEFT) == 1; }));
  runFieldFrames(30);
  EXPECT_LT(gPlayer->x, startX);
  EXPECT_EQ(gPlayer->faceX, -1.0f);
  gPad->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  ASSERT_TRUE(drainUntil([] { return isKeyDown(VK_LEFT) == 0; }));

  // A fires.
  ASSERT_FALSE(playerBulletFlying());
  tap(SDL_CONTROLLER_BUTTON_A, VK_SPACE);
  EXPECT_TRUE(playerBulletFlying());

  // Start pauses; on the pause panel the d-pad hovers the resume button and A clicks it.
  tap(SDL_CONTROLLER_BUTTON_START, VK_ESCAPE);
  EXPECT_EQ(gPlayState, STATE_PAUSED);
  EXPECT_TRUE(gPanelPause->visible);
  tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN, VK_DOWN);
  EXPECT_TRUE(gPanelPause->children[gPanelPause->hoverChild]->hovered);
  EXPECT_NE(gPanelPause->hoverChild, 0);
  tap(SDL_CONTROLLER_BUTTON_A, VK_SPACE);
  EXPECT_EQ(gPlayState, STATE_PLAYING);
  EXPECT_EQ(gScreen, SCREEN_FIELD);

  // Start pauses and Start resumes.
  tap(SDL_CONTROLLER_BUTTON_START, VK_ESCAPE);
  EXPECT_EQ(gPlayState, STATE_PAUSED);
  tap(SDL_CONTROLLER_BUTTON_START, VK_ESCAPE);
  EXPECT_EQ(gPlayState, STATE_PLAYING);

  // Back restarts the level.
  runFieldFrames(5);
  tap(SDL_CONTROLLER_BUTTON_BACK, VK_F5);
  EXPECT_EQ(gPlayState, STATE_INTRO);
  EXPECT_EQ(gPlayer->x, 12.0f);
}

TEST(ControllerPlaysTheGame, RightShoulderSwitchesFullScreenBothWays) {
  if (!gWindow) GTEST_SKIP() << "no DISPLAY: the game needs a window";
  const int before = gFullscreen;
  tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, VK_F11);
  EXPECT_EQ(gFullscreen, 1 - before);
  tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, VK_F11);
  EXPECT_EQ(gFullscreen, before);
}

// Unplugged mid-turn, the tank stops: nothing holds the arrow any more.
TEST(ControllerPlaysTheGame, UnpluggingWhileSteeringLetsGoOfTheDirection) {
  if (!gWindow) GTEST_SKIP() << "no DISPLAY: the game needs a window";
  VirtualPad second;
  ASSERT_TRUE(second.ok());
  ASSERT_TRUE(drainUntil([] { return true; }));
  second.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  ASSERT_TRUE(drainUntil([] { return isKeyDown(VK_UP) == 1; })) << "plugged in while running";
  second.unplug();
  EXPECT_TRUE(drainUntil([] { return isKeyDown(VK_UP) == 0; }));
}

}  // namespace
