// Play states, the stage advance, the music queue, the timed flow, the stage scroll, the
// resize rule and the keyboard commands, on a hand-built state of the real game: one GL window,
// the real OpenAL Soft (null back end), setupGame with the media of the build.
//
// Index
//   Environment and fixture
//   Setup
//   Music
//   Play states and the stage advance
//   Timed flow
//   Stage scroll
//   Resize
//   Keyboard commands
//   Menus
//   Level start
//   Drawing
//   State dump
#include <AL/al.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/input.h"
#include "app/main_loop.h"
#include "app/platform/keycodes.h"
#include "audio/audio.h"
#include "game/shell/game_dump.h"
#include "game/shell/keys.h"
#include "game/shell/menus.h"
#include "game/shell/setup.h"
#include "game/world/assets.h"
#include "game/world/bullet.h"
#include "game/world/game_frame.h"
#include "game/world/level_map.h"
#include "game/world/level_start.h"
#include "game/world/objects.h"
#include "game/world/play_state.h"
#include "game/world/random.h"
#include "signals/signals.h"
#include "tests/support/gl_window.h"
#include "ui/ui.h"

// ---------------------------------------------------------------------------------------------
// Environment and fixture
// ---------------------------------------------------------------------------------------------
namespace {

TestGlWindow* gWindow = nullptr;

// What setupGame left, recorded before any test changes it.
struct SetupSnapshot {
  int count = 0;
  int kinds[8] = {};
  float xs[8] = {}, ys[8] = {};
  int isEnemy[8] = {};
  float spawnX[8] = {};
  bool handlesInOrder = false;
};
SetupSnapshot gAfterSetup;

class GameEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    gWindow = new TestGlWindow(256, 256);
    ASSERT_TRUE(gWindow->ok()) << "no GL context (is DISPLAY set?)";
    initAudio();
    initUI();  // the menus that setup builds need the toolkit
    setupGame();
    gAfterSetup.count = gObjects.count;
    for (int i = 0; i < gObjects.count && i < 8; ++i) {
      gAfterSetup.kinds[i] = gObjects[i]->kind;
      gAfterSetup.xs[i] = gObjects[i]->x;
      gAfterSetup.ys[i] = gObjects[i]->y;
      if (gObjects[i]->kind == KIND_TANK) {
        auto* tank = static_cast<kaTank*>(gObjects[i]);
        gAfterSetup.isEnemy[i] = tank->isEnemy;
        gAfterSetup.spawnX[i] = tank->spawnX;
      }
    }
    gAfterSetup.handlesInOrder = gObjects.count == 5 && gObjects[0] == gPlayer &&
                                 gObjects[1] == gEnemies[0] && gObjects[2] == gEnemies[1] &&
                                 gObjects[3] == gEnemies[2] && gObjects[4] == gFlag;
  }
  void TearDown() override {
    destroyAllObjects();
    shutdownUI();
    shutdownAudio();
    delete gWindow;
  }
};

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new GameEnvironment);

int musicState() {
  ALint state = 0;
  alGetSourcei(gMusicSource, AL_SOURCE_STATE, &state);
  return state;
}

int musicQueued() {
  ALint queued = 0;
  alGetSourcei(gMusicSource, AL_BUFFERS_QUEUED, &queued);
  return queued;
}

// Stops the music and takes its whole queue off, checking it is the intro and then the loop
// MUSIC_LOOP_REPEATS times.
void expectIntroThenLoops() {
  alSourceStop(gMusicSource);
  const int queued = musicQueued();
  EXPECT_EQ(queued, 1 + MUSIC_LOOP_REPEATS);
  for (int i = 0; i < queued; ++i) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(gMusicSource, 1, &buffer);
    ASSERT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_EQ(buffer, i == 0 ? gSndIntro->buffer : gSndLoop->buffer) << "entry " << i;
  }
}

const char* lastSoundFile() {
  int n = soundPlayCount();
  return n == 0 ? "" : soundPlayAt(n - 1).file;
}

// The one menu panel that is visible, or null when none is; more than one fails the test.
zoUIContainer* visibleMenuPanel() {
  zoUIContainer* shown = nullptr;
  for (int i = 0; i < MENU_PANEL_COUNT; ++i) {
    if (!menuPanel(i)->visible) continue;
    EXPECT_EQ(shown, nullptr) << "two menu panels visible";
    shown = menuPanel(i);
  }
  return shown;
}

// Every test starts from a fresh level 0 in the playing state with the music stopped and its
// queue empty, no bullets or effects; the random sequence is reseeded.
class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seedGameRandom(400);
    gScrolling = 0;
    gScrollProgress = 0.0f;
    clearKeys();
    for (kaTank* tank : {gPlayer, gEnemies[0], gEnemies[1], gEnemies[2]}) {
      tank->active = 1;
      tank->respawnMs = 0;
    }
    startLevel(0);
    alSourceStop(gMusicSource);
    alSourcei(gMusicSource, AL_BUFFER, 0);
    setPlayState(STATE_PLAYING);
    while (gEffects.count > 0) gEffects.removeAt(0);
    gTimeMs = 10000;
    gFrameMs = 10;
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Setup
// ---------------------------------------------------------------------------------------------
TEST(SetupTest, CreatesThePlayerThreeEnemiesAndTheFlagInOrder) {
  ASSERT_EQ(gAfterSetup.count, 5);
  EXPECT_TRUE(gAfterSetup.handlesInOrder);
  const int kinds[5] = {KIND_TANK, KIND_TANK, KIND_TANK, KIND_TANK, KIND_FLAG};
  const float xs[5] = {5, 15, 3, 27, 15}, ys[5] = {3, 27, 27, 27, 3};
  const float spawnX[4] = {12, 15, 3, 27};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(gAfterSetup.kinds[i], kinds[i]);
    EXPECT_EQ(gAfterSetup.xs[i], xs[i]);
    EXPECT_EQ(gAfterSetup.ys[i], ys[i]);
    if (i < 4) {
      EXPECT_EQ(gAfterSetup.isEnemy[i], i == 0 ? 0 : 1);
      EXPECT_EQ(gAfterSetup.spawnX[i], spawnX[i]);
    }
  }
}

// The game's handlers hang on the engine's signals: a resize emission reaches the field view.
TEST(SetupTest, ResizeSignalReachesTheFieldView) {
  gResizeSignal.emit(800, 600);
  EXPECT_NEAR(gViewLeft, 2.0f - 13.0f / 3.0f, 1e-4);
  EXPECT_NEAR(gViewRight, 28.0f + 13.0f / 3.0f, 1e-4);
}

// ---------------------------------------------------------------------------------------------
// Music
// ---------------------------------------------------------------------------------------------
TEST_F(FlowTest, MusicQueuesTheIntroOnceAndTheLoop128Times) {
  ASSERT_NE(gSndIntro->buffer, 0u) << "media missing: ../media/ka_intro_16bit.wav";
  ASSERT_EQ(musicState(), AL_STOPPED);
  startMusic();
  EXPECT_EQ(musicState(), AL_PLAYING);
  ALfloat gain = 0;
  alGetSourcef(gMusicSource, AL_GAIN, &gain);
  EXPECT_FLOAT_EQ(gain, 0.5f);
  expectIntroThenLoops();
}

TEST_F(FlowTest, MusicAlreadyPlayingIsLeftAlone) {
  startMusic();
  alSourcef(gMusicSource, AL_GAIN, 0.25f);  // a marker that a second start would overwrite
  startMusic();
  startLevel(0);  // a restart during play keeps the music going
  EXPECT_EQ(musicState(), AL_PLAYING);
  EXPECT_EQ(musicQueued(), 1 + MUSIC_LOOP_REPEATS);
  ALfloat gain = 0;
  alGetSourcef(gMusicSource, AL_GAIN, &gain);
  EXPECT_FLOAT_EQ(gain, 0.25f);
}

// Once the music has stopped (level complete, or the queue ran out) the next start begins again
// from the intro with a queue of the same length, not one that grows with every level.
TEST_F(FlowTest, MusicStartsAgainFromTheIntroAfterItStopped) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    startMusic();
    EXPECT_EQ(musicState(), AL_PLAYING);
    EXPECT_EQ(musicQueued(), 1 + MUSIC_LOOP_REPEATS);
    alSourceStop(gMusicSource);
  }
  expectIntroThenLoops();
}

// ---------------------------------------------------------------------------------------------
// Play states and the stage advance
// ---------------------------------------------------------------------------------------------
TEST_F(FlowTest, SetPlayStateResetsProgressOnlyForTheTimedStates) {
  const struct {
    int state;
    float expected;
  } cases[] = {{STATE_INTRO, 0.0f},
               {STATE_PLAYING, 0.7f},
               {STATE_PAUSED, 0.7f},
               {STATE_LEVEL_DONE, 0.0f},
               {STATE_GAME_OVER, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    gStateProgress = 0.7f;
    setPlayState(c.state);
    EXPECT_EQ(gPlayState, c.state);
    EXPECT_EQ(gStateProgress, c.expected);
  }
}

TEST_F(FlowTest, AdvanceStageInEachOfItsCases) {
  const struct {
    const char* name;
    int stage, scrolling, screen;
    int expectStage, expectScrolling, expectState;
    bool musicStops;
  } cases[] = {
      {"during a scroll only the sound", 1, 1, SCREEN_FIELD, 1, 1, STATE_PLAYING, false},
      {"stage 0 starts the scroll", 0, 0, SCREEN_FIELD, 1, 1, STATE_PLAYING, false},
      {"stage 1 starts the scroll", 1, 0, SCREEN_FIELD, 2, 1, STATE_PLAYING, false},
      {"stage 2 completes the level", 2, 0, SCREEN_FIELD, 2, 0, STATE_LEVEL_DONE, true},
      {"also on the menu screen", 2, 0, SCREEN_MENU, 2, 0, STATE_LEVEL_DONE, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    startMusic();
    gStage = c.stage;
    gScrolling = c.scrolling;
    gScrollProgress = 0.5f;
    gScreen = c.screen;
    setPlayState(STATE_PLAYING);
    gStateProgress = 0.3f;
    const int plays = soundPlayCount();
    advanceStage();
    EXPECT_EQ(soundPlayCount(), plays + 1);
    EXPECT_STREQ(lastSoundFile(), "ka_stageup.wav");
    EXPECT_EQ(gStage, c.expectStage);
    EXPECT_EQ(gScrolling, c.expectScrolling);
    EXPECT_EQ(gPlayState, c.expectState);
    EXPECT_EQ(gScreen, c.screen);
    EXPECT_EQ(gScrollProgress, c.expectScrolling && !c.scrolling ? 0.0f : 0.5f);
    EXPECT_EQ(gStateProgress, c.musicStops ? 0.0f : 0.3f);
    EXPECT_EQ(musicState() == AL_PLAYING, !c.musicStops);
  }
}

// ---------------------------------------------------------------------------------------------
// Timed flow: 2000 ms per timed state, then the end action once.
// ---------------------------------------------------------------------------------------------
TEST_F(FlowTest, TimedStatesEndWithTheirActions) {
  const struct {
    const char* name;
    int state, level;
    float progress;
    uint32_t frameMs;
    int expectState, expectScreen, expectLevel;
    float expectProgress;
    zoUIContainer* const* expectPanel;  // the panel shown at the end, null for none
  } cases[] = {
      {"intro runs on", STATE_INTRO, 0, 0.5f, 10, STATE_INTRO, SCREEN_FIELD, 0, 0.505f, nullptr},
      {"intro exactly at 1 stays", STATE_INTRO, 0, 0.5f, 1000, STATE_INTRO, SCREEN_FIELD, 0, 1.0f,
       nullptr},
      {"intro ends in play", STATE_INTRO, 0, 0.995f, 20, STATE_PLAYING, SCREEN_FIELD, 0, 1.005f,
       nullptr},
      {"level 0 done", STATE_LEVEL_DONE, 0, 0.999f, 10, STATE_LEVEL_DONE, SCREEN_MENU, 1, 1.004f,
       &gPanelLevelDone},
      {"level 1 done", STATE_LEVEL_DONE, 1, 0.999f, 10, STATE_LEVEL_DONE, SCREEN_MENU, 2, 1.004f,
       &gPanelLevelDone},
      {"last level done", STATE_LEVEL_DONE, 2, 0.999f, 10, STATE_LEVEL_DONE, SCREEN_MENU, 2, 1.004f,
       &gPanelWin},
      {"game over", STATE_GAME_OVER, 0, 0.999f, 10, STATE_GAME_OVER, SCREEN_MENU, 0, 1.004f,
       &gPanelGameOver},
      {"paused stands still", STATE_PAUSED, 0, 0.4f, 500, STATE_PAUSED, SCREEN_FIELD, 0, 0.4f,
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setScreen(SCREEN_FIELD);
    gPlayState = c.state;
    gStateProgress = c.progress;
    gLevel = c.level;
    gFrameMs = c.frameMs;
    updateFlow();
    EXPECT_EQ(gPlayState, c.expectState);
    EXPECT_EQ(gScreen, c.expectScreen);
    EXPECT_EQ(gLevel, c.expectLevel);
    EXPECT_NEAR(gStateProgress, c.expectProgress, 1e-5);
    EXPECT_EQ(visibleMenuPanel(), c.expectPanel ? *c.expectPanel : nullptr);
  }
}

// After the switch to the menu screen the flow no longer runs: the level advances once.
TEST_F(FlowTest, LevelCompleteAdvancesTheLevelOnce) {
  setPlayState(STATE_LEVEL_DONE);
  gFrameMs = 100;
  for (int frame = 0; frame < 40; ++frame) renderFrame();
  EXPECT_EQ(gScreen, SCREEN_MENU);
  EXPECT_EQ(gLevel, 1);
}

// ---------------------------------------------------------------------------------------------
// Stage scroll: the band rises, what falls behind it or stands in the flag's path is hit, the
// flag rises clearing its way and ends in a U of intact bricks.
// ---------------------------------------------------------------------------------------------
TEST_F(FlowTest, ScrollMovesTheBandAndTheFlag) {
  const struct {
    float progress;
    float bandBottom, flagY;
  } cases[] = {{0.0f, 2.0f, 3.0f},
               {0.5f, 8.0f, 10.5f},
               {0.79f, 11.48f, 14.85f},
               {0.8f, 11.6f, 15.0f},
               {1.0f, 14.0f, 15.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.progress);
    gStage = 1;
    gScrolling = 1;
    gScrollProgress = c.progress;
    gPlayer->active = 0;  // parked off the field, out of the way
    gPlayer->x = 30.0f;
    gPlayer->y = 50.0f;
    updatePlayfield();
    EXPECT_NEAR(gBandBottom, c.bandBottom, 1e-4);
    EXPECT_EQ(gBandTop, 38.0f);
    EXPECT_NEAR(gFlag->y, c.flagY, 1e-4);
  }
}

TEST_F(FlowTest, RisingFlagClearsItsWayThenStandsInABrickU) {
  for (int x = 10; x < 20; ++x)
    for (int y = 4; y < 20; ++y) setCell(x, y, CELL_SOLID);
  gStage = 1;
  gScrolling = 1;
  gScrollProgress = 0.5f;  // flag at 10.5: nearest 11, the cells of row 12 open
  updatePlayfield();
  EXPECT_EQ(cellCode(15, 12), CELL_EMPTY);
  EXPECT_EQ(cellCode(14, 12), CELL_EMPTY);
  EXPECT_EQ(cellCode(16, 12), CELL_SOLID);
  EXPECT_EQ(cellCode(15, 11), CELL_SOLID);

  gScrollProgress = 0.9f;  // the flag stands at 15
  updatePlayfield();
  const int wall[8][2] = {{14, 16}, {15, 16}, {16, 14}, {16, 15},
                          {16, 16}, {13, 14}, {13, 15}, {13, 16}};
  for (const auto& cell : wall) EXPECT_EQ(gMap[cell[0] * MAP_ROWS + cell[1]], CELL_INTACT_BRICK);
  EXPECT_EQ(cellCode(14, 13), CELL_SOLID);  // below the flag: left alone
  EXPECT_EQ(cellCode(15, 14), CELL_SOLID);  // inside the U: left alone
}

TEST_F(FlowTest, ScrollHitsWhatFallsBehindTheBandOrNearTheFlag) {
  const struct {
    const char* name;
    float x, y;
    int expectHealth, expectActive;
  } cases[] = {
      {"behind the band", 6.0f, 8.9f, 2, 1},
      {"on the band's edge", 6.0f, 9.0f, 3, 1},
      {"next to the rising flag", 17.9f, 10.0f, 2, 1},
      {"three away from the flag", 18.0f, 10.0f, 3, 1},
      {"behind the band and near the flag", 13.0f, 8.0f, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gStage = 1;
    gScrolling = 1;
    gScrollProgress = 0.5f;  // band bottom 8, flag rising through 10.5
    kaTank* enemy = gEnemies[0];
    enemy->active = 0;  // waiting: no move of its own, but the scroll still hits it
    enemy->respawnMs = gTimeMs + 100000;
    enemy->health = 3;
    enemy->x = c.x;
    enemy->y = c.y;
    updatePlayfield();
    EXPECT_EQ(enemy->health, c.expectHealth);
  }
}

TEST_F(FlowTest, ScrollDestroysThePlayerOnceAndNeverHitsTheFlag) {
  gStage = 1;
  gScrolling = 1;
  gScrollProgress = 0.5f;
  gPlayer->x = 6.0f;
  gPlayer->y = 5.0f;  // far behind the band bottom of 8
  const int lives = gLives;
  updatePlayfield();
  EXPECT_EQ(gLives, lives - 1);
  EXPECT_EQ(gPlayer->active, 0);
  EXPECT_EQ(gPlayer->x, 30.0f);  // parked, out of the scroll's reach from now on
  updatePlayfield();
  EXPECT_EQ(gLives, lives - 1);
  EXPECT_EQ(gPlayState, STATE_PLAYING);  // the flag itself is never hit by its own scroll
}

// ---------------------------------------------------------------------------------------------
// Resize
// ---------------------------------------------------------------------------------------------
namespace {
void readProjection(float out[16]) {
  glGetFloatv(GL_PROJECTION_MATRIX, out);
}
}  // namespace

TEST(ResizeTest, LandscapeWidensTheViewEquallyOnBothSides) {
  const struct {
    int width, height;
    float left, right;
  } cases[] = {
      {800, 600, -2.3333333f, 32.333333f}, {600, 600, 2.0f, 28.0f}, {1280, 1024, -1.25f, 31.25f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    onGameResize(c.width, c.height);
    EXPECT_NEAR(gViewLeft, c.left, 1e-4);
    EXPECT_NEAR(gViewRight, c.right, 1e-4);
    float m[16];
    readProjection(m);
    EXPECT_NEAR(m[0], 2.0f / (c.right - c.left), 1e-5);
    EXPECT_NEAR(m[5], 2.0f / 26.0f, 1e-5);
    EXPECT_NEAR(m[12], -(c.right + c.left) / (c.right - c.left), 1e-5);
    EXPECT_NEAR(m[13], -30.0f / 26.0f, 1e-5);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
  }
}

TEST(ResizeTest, MinimisedWindowKeepsTheView) {
  onGameResize(800, 600);
  float before[16], after[16];
  readProjection(before);
  onGameResize(800, 0);
  onGameResize(0, 0);
  readProjection(after);
  EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
  EXPECT_NEAR(gViewLeft, -2.3333333f, 1e-4);
}

// ---------------------------------------------------------------------------------------------
// Keyboard commands
// ---------------------------------------------------------------------------------------------
namespace {
int playerBullets() {
  int n = 0;
  for (int i = 0; i < gObjects.count; ++i)
    if (gObjects[i]->kind == KIND_BULLET && static_cast<kaBullet*>(gObjects[i])->owner == gPlayer)
      ++n;
  return n;
}
}  // namespace

TEST_F(FlowTest, SpaceFiresOneShotAtATimeAndOnlyInPlay) {
  const struct {
    const char* name;
    int screen, state, firstPress;
    bool bulletInFlight;
    int expectBullets;
  } cases[] = {
      {"in play", SCREEN_FIELD, STATE_PLAYING, 1, false, 1},
      {"auto-repeat", SCREEN_FIELD, STATE_PLAYING, 0, false, 0},
      {"a shot already in flight", SCREEN_FIELD, STATE_PLAYING, 1, true, 1},
      {"intro", SCREEN_FIELD, STATE_INTRO, 1, false, 0},
      {"paused on the menu", SCREEN_MENU, STATE_PAUSED, 1, false, 0},
      {"playing state on the menu", SCREEN_MENU, STATE_PLAYING, 1, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    removeKind(gObjects, KIND_BULLET);
    if (c.bulletInFlight) {
      gPlayer->fire();
      gObjects[gObjects.count - 1]->alive = 0;  // exploded, not yet removed: still counts
    }
    gScreen = c.screen;
    gPlayState = c.state;
    onGameKeyDown(VK_SPACE, c.firstPress);
    EXPECT_EQ(playerBullets(), c.expectBullets);
  }
}

TEST_F(FlowTest, EscapePausesOnReleaseOnlyInPlayAndResumesOnThePausePanel) {
  const struct {
    const char* name;
    int screen, state;
    bool pausePanel;  // shown before the key
    bool keyUp;
    int expectScreen, expectState;
  } cases[] = {
      {"release in play", SCREEN_FIELD, STATE_PLAYING, false, true, SCREEN_MENU, STATE_PAUSED},
      {"press in play", SCREEN_FIELD, STATE_PLAYING, false, false, SCREEN_FIELD, STATE_PLAYING},
      {"intro", SCREEN_FIELD, STATE_INTRO, false, true, SCREEN_FIELD, STATE_INTRO},
      // released on the pause panel: resumes, as the panel's button does
      {"paused", SCREEN_MENU, STATE_PAUSED, true, true, SCREEN_FIELD, STATE_PLAYING},
      {"paused, pressed", SCREEN_MENU, STATE_PAUSED, true, false, SCREEN_MENU, STATE_PAUSED},
      {"paused, no panel", SCREEN_MENU, STATE_PAUSED, false, true, SCREEN_MENU, STATE_PAUSED},
      {"level done", SCREEN_FIELD, STATE_LEVEL_DONE, false, true, SCREEN_FIELD, STATE_LEVEL_DONE},
      {"menu", SCREEN_MENU, STATE_PLAYING, false, true, SCREEN_MENU, STATE_PLAYING},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setScreen(c.screen);
    if (c.pausePanel) showPanel(gPanelPause);
    gPlayState = c.state;
    if (c.keyUp)
      onGameKeyUp(VK_ESCAPE);
    else
      onGameKeyDown(VK_ESCAPE, 1);
    EXPECT_EQ(gScreen, c.expectScreen);
    EXPECT_EQ(gPlayState, c.expectState);
    const bool pauseShown =
        c.expectState == STATE_PAUSED && (c.pausePanel || c.state == STATE_PLAYING);
    EXPECT_EQ(visibleMenuPanel(), pauseShown ? gPanelPause : nullptr);
  }
}

TEST_F(FlowTest, FunctionKeysActOnFirstPressOnly) {
  gScreen = SCREEN_MENU;
  int plays = soundPlayCount();
  onGameKeyDown(VK_F6, 0);
  onGameKeyDown(VK_F1, 0);
  onGameKeyDown(VK_F5, 0);
  EXPECT_EQ(gStage, 0);
  EXPECT_EQ(gScreen, SCREEN_MENU);
  EXPECT_EQ(soundPlayCount(), plays);

  onGameKeyDown(VK_F1, 1);
  EXPECT_EQ(soundPlayCount(), plays + 1);
  EXPECT_STREQ(lastSoundFile(), "ka_stageup.wav");
  onGameKeyDown(VK_F6, 1);  // also on the menu screen
  EXPECT_EQ(gStage, 1);
  EXPECT_EQ(gScrolling, 1);
  onGameKeyDown(VK_UP, 1);  // arrows are polled by the field, not commands
  EXPECT_EQ(gStage, 1);

  gLives = 1;
  onGameKeyDown(VK_F5, 1);
  EXPECT_EQ(gScreen, SCREEN_FIELD);
  EXPECT_EQ(gPlayState, STATE_INTRO);
  EXPECT_EQ(gLevel, 0);
  EXPECT_EQ(gStage, 0);
  EXPECT_EQ(gLives, 4);
}

// ---------------------------------------------------------------------------------------------
// Menus: the switches act on the seven menu panels only; the button handlers.
// ---------------------------------------------------------------------------------------------
TEST_F(FlowTest, PanelSwitchesLeaveTheDebugPanelAndTheFullScreenButtonAlone) {
  gPanelDebug->visible = true;  // a marker: neither switch may touch it
  for (int i = 0; i < MENU_PANEL_COUNT; ++i) {
    SCOPED_TRACE(i);
    showPanel(menuPanel(i));
    EXPECT_EQ(visibleMenuPanel(), menuPanel(i));
    EXPECT_EQ(gScreen, SCREEN_FIELD);  // showPanel keeps the screen
  }
  setScreen(SCREEN_MENU);
  EXPECT_EQ(visibleMenuPanel(), nullptr);
  EXPECT_TRUE(gPanelDebug->visible);
  EXPECT_TRUE(gBtnFullscreen->visible);
  gPanelDebug->visible = false;
}

TEST_F(FlowTest, MenuHandlersSwitchScreensPanelsAndLevels) {
  const struct {
    const char* name;
    void (*handler)();
    int screen, state, level;
    int expectScreen, expectState, expectLevel;
    zoUIContainer* const* expectPanel;
  } cases[] = {
      {"start", onStartGame, SCREEN_MENU, STATE_GAME_OVER, 2, SCREEN_FIELD, STATE_INTRO, 0,
       nullptr},
      {"level button (tag ignored)", [] { onStartGame(2); }, SCREEN_MENU, STATE_PAUSED, 1,
       SCREEN_FIELD, STATE_INTRO, 0, nullptr},
      {"next level", onNextLevel, SCREEN_MENU, STATE_LEVEL_DONE, 2, SCREEN_FIELD, STATE_INTRO, 2,
       nullptr},
      {"resume", onResume, SCREEN_MENU, STATE_PAUSED, 0, SCREEN_FIELD, STATE_PLAYING, 0, nullptr},
      {"about", onShowAbout, SCREEN_MENU, STATE_LEVEL_DONE, 2, SCREEN_MENU, STATE_LEVEL_DONE, 2,
       &gPanelAbout},
      {"back to main", onBackToMain, SCREEN_MENU, STATE_LEVEL_DONE, 2, SCREEN_MENU,
       STATE_LEVEL_DONE, 2, &gPanelMain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setScreen(c.screen);
    showPanel(gPanelPause);
    gPlayState = c.state;
    gLevel = c.level;
    c.handler();
    EXPECT_EQ(gScreen, c.expectScreen);
    EXPECT_EQ(gPlayState, c.expectState);
    EXPECT_EQ(gLevel, c.expectLevel);
    EXPECT_EQ(visibleMenuPanel(), c.expectPanel ? *c.expectPanel : nullptr);
  }
}

TEST_F(FlowTest, DebugButtonAdvancesTheStageOnlyOnTheField) {
  setScreen(SCREEN_MENU);
  const int plays = soundPlayCount();
  onDebugButton();
  EXPECT_EQ(soundPlayCount(), plays + 1);
  EXPECT_STREQ(lastSoundFile(), "ka_stageup.wav");
  EXPECT_EQ(gStage, 0);
  setScreen(SCREEN_FIELD);
  onDebugButton();
  EXPECT_EQ(gStage, 1);
  EXPECT_EQ(gScrolling, 1);
}

// ---------------------------------------------------------------------------------------------
// Level start
// ---------------------------------------------------------------------------------------------
TEST_F(FlowTest, LevelStartPlacesEverythingAndLeavesWaitingTanksAlone) {
  gEnemies[1]->active = 0;  // destroyed just before the restart
  gEnemies[1]->respawnMs = gTimeMs + 1234;
  gEnemies[1]->x = 30.0f;
  gEnemies[1]->y = 50.0f;
  gPlayer->fire();
  gLives = 2;
  gScrolling = 1;
  gScrollProgress = 0.25f;
  startLevel(1);
  EXPECT_EQ(gLives, 4);
  EXPECT_EQ(gLevel, 1);
  EXPECT_EQ(playerBullets(), 0);
  EXPECT_EQ(gEnemies[1]->active, 0);
  EXPECT_EQ(gEnemies[1]->respawnMs, gTimeMs + 1234);
  EXPECT_EQ(gEnemies[1]->x, 3.0f);  // placed all the same; it shows once it returns
  EXPECT_EQ(gScrolling, 1);
  EXPECT_EQ(gScrollProgress, 0.25f);
  const struct {
    kaTank* tank;
    float x, y;
    int type, health;
  } starts[] = {
      {gEnemies[0], 15, 27, 1, 3}, {gEnemies[1], 3, 27, 0, 1}, {gEnemies[2], 27, 27, 0, 1}};
  for (const auto& s : starts) {
    EXPECT_EQ(s.tank->x, s.x);
    EXPECT_EQ(s.tank->y, s.y);
    EXPECT_EQ(s.tank->enemyType, s.type);
    EXPECT_EQ(s.tank->health, s.health);
    EXPECT_EQ(s.tank->faceY, -1);
    EXPECT_EQ(s.tank->nextFireMs, 0u);
  }
  EXPECT_EQ(gPlayer->x, 12.0f);
  EXPECT_EQ(gPlayer->y, 3.0f);
  EXPECT_EQ(gPlayer->faceY, 1);
  EXPECT_EQ(gFlag->y, 3.0f);
  EXPECT_EQ(gBandBottom, 2.0f);
  EXPECT_EQ(gBandTop, 26.0f);
}

// ---------------------------------------------------------------------------------------------
// Drawing, read back from the real frame
// ---------------------------------------------------------------------------------------------
namespace {
uint32_t drawFrameAndReadCentre() {
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  renderFrame();
  glFinish();
  return gWindow->pixel(gWindow->width() / 2, gWindow->height() / 2);
}
bool isCurtain(uint32_t p) {
  return std::abs(red(p) - 102) <= 2 && std::abs(green(p) - 64) <= 2 && std::abs(blue(p) - 26) <= 2;
}
}  // namespace

TEST_F(FlowTest, IntroCurtainsCloseTheViewThenOpen) {
  onGameResize(256, 256);
  setPlayState(STATE_INTRO);
  gFrameMs = 0;
  EXPECT_TRUE(isCurtain(drawFrameAndReadCentre()));
  gStateProgress = 0.999f;
  EXPECT_FALSE(isCurtain(drawFrameAndReadCentre()));
}

// A menu square draws three random values in order: column within the view, row, size. Before
// the view has a width (no landscape resize yet) it sits at the left edge, and the three draws
// still happen so that the shared sequence stays in step.
TEST_F(FlowTest, MenuSquaresDrawThreeRandomValuesEvenWithoutAView) {
  const struct {
    float left, right;
  } views[] = {{-2.3333333f, 32.333333f}, {2.0f, 28.0f}, {0.0f, 0.0f}};
  for (const auto& v : views) {
    SCOPED_TRACE(v.right);
    while (gTitleSprites.count > 0) gTitleSprites.removeAt(0);
    gViewLeft = v.left;
    gViewRight = v.right;
    gScreen = SCREEN_MENU;
    gNextTitleSpriteMs = 0;
    gFrameMs = 0;
    // The game's own sequence is the C library's: the expected values come from rand().
    srand(1234);
    const int r1 = rand(), r2 = rand(), r3 = rand(), next = rand();
    const int width = static_cast<int>(v.right - v.left);
    seedGameRandom(1234);
    renderFrame();
    ASSERT_EQ(gTitleSprites.count, 1);
    const kaSprite* square = static_cast<kaSprite*>(gTitleSprites[0]);
    EXPECT_EQ(square->x, v.left + static_cast<float>(width > 0 ? r1 % width : 0));
    EXPECT_EQ(square->y, static_cast<float>(r2 % 32));
    EXPECT_NEAR(square->width, (r3 % 30) * 0.1f + 1.5f, 1e-5);
    EXPECT_EQ(square->endWidth, 2 * square->width);
    EXPECT_EQ(gNextTitleSpriteMs, gTimeMs + 50);
    EXPECT_EQ(gameRandom(), next);
  }
}

TEST_F(FlowTest, MenuScreenDrawsNoFieldAndLeavesEffectsStill) {
  onGameResize(256, 256);
  gScreen = SCREEN_MENU;
  gNextTitleSpriteMs = 0;
  spawnEffect(gCellSpark, 15, 15, 1, 1, 1, 15, 15, 1, 1, 0, 1.0f, 0);
  gFrameMs = 100;
  const uint32_t centre = drawFrameAndReadCentre();
  EXPECT_EQ(static_cast<kaSprite*>(gEffects[0])->progress, 0.0f);
  EXPECT_GE(gTitleSprites.count, 1);
  // Only white title squares may cover the black clear colour here, no marble or map.
  EXPECT_TRUE(red(centre) == green(centre) && green(centre) == blue(centre)) << std::hex << centre;
}

// ---------------------------------------------------------------------------------------------
// State dump: the map's symbols for every cell byte the game writes, and '?' for the rest.
// ---------------------------------------------------------------------------------------------
TEST(DumpTest, MapSymbolsNameEachCellByte) {
  const struct {
    uint8_t cell;
    char symbol;
  } cases[] = {{0x00, '.'}, {0x10, '.'}, {0x01, '#'}, {0x11, '#'}, {0x12, 'B'},
               {0x0A, 'b'}, {0x02, '?'}, {0x03, '?'}, {0x07, '?'}, {0x32, '?'}};
  for (const auto& c : cases) EXPECT_EQ(mapCellSymbol(c.cell), c.symbol) << int(c.cell);
}
