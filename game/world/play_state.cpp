// The game's top-level state: screen, play state, level and stage, the stage scroll flags, and
// the music queue on the dedicated music source. What a switch does to the menus is the shell's.
#include "game/world/play_state.h"

#include "audio/audio.h"
#include "audio/music.h"
#include "game/world/assets.h"

int gScreen = SCREEN_MENU;
int gPlayState = STATE_INTRO;
float gStateProgress = 0.0f;
int gLevel = 0;
int gStage = 0;
int gScrolling = 0;
float gScrollProgress = 0.0f;

constexpr int LAST_STAGE = 2;
constexpr float MUSIC_GAIN = 0.5f;

zoSignal<int> gScreenChangedSignal;
zoSignal<int> gFlowPanelSignal;

void setScreen(int screen) {
  gScreen = screen;
  gScreenChangedSignal.emit(screen);
}

void showFlowPanel(int flowPanel) {
  gFlowPanelSignal.emit(flowPanel);
}

void setPlayState(int state) {
  gPlayState = state;
  // Only the timed states run a progress; paused and playing resume where they were.
  if (state == STATE_INTRO || state == STATE_LEVEL_DONE || state == STATE_GAME_OVER)
    gStateProgress = 0.0f;
}

void advanceStage() {
  gSndStageUp->play();
  if (gScrolling == 1) return;
  if (gStage == LAST_STAGE) {
    stopMusic();
    setPlayState(STATE_LEVEL_DONE);
    return;
  }
  gStage += 1;
  gScrolling = 1;
  gScrollProgress = 0.0f;
}

void startMusic() {
  // Music that is already playing carries on across level starts.
  if (isMusicPlaying()) return;
  playMusicQueue(*gSndIntro, *gSndLoop, MUSIC_LOOP_REPEATS, MUSIC_GAIN);
}
