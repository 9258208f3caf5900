// The game's screen, play state, level and stage, the stage scroll flags and the music.
#pragma once

constexpr int SCREEN_MENU = 0;
constexpr int SCREEN_FIELD = 255;

constexpr int STATE_INTRO = 0;
constexpr int STATE_PLAYING = 1;
constexpr int STATE_PAUSED = 2;
constexpr int STATE_LEVEL_DONE = 3;
constexpr int STATE_GAME_OVER = 4;

constexpr int MUSIC_LOOP_REPEATS = 128;
constexpr float STAGE_ROWS = 12.0f;  // rows the field moves up with each stage

#include "signals/signals.h"

// The panels the game flow asks for when a level ends; the shell shows the matching menu panel.
constexpr int FLOW_PANEL_LEVEL_DONE = 0;
constexpr int FLOW_PANEL_WIN = 1;
constexpr int FLOW_PANEL_GAME_OVER = 2;

extern int gScreen;
extern int gPlayState;
extern float gStateProgress;
extern int gLevel;
extern int gStage;
extern int gScrolling;
extern float gScrollProgress;

// The world tells the screens above it what happened through these two signals: the shell
// connects them to its menus (hide every menu panel on a switch of screen; show one panel at the
// end of a level). With nothing connected, as in the world's own tests, a switch only sets
// gScreen.
extern zoSignal<int> gScreenChangedSignal;  // the new screen
extern zoSignal<int> gFlowPanelSignal;      // FLOW_PANEL_*

// Sets gScreen, then emits gScreenChangedSignal.
void setScreen(int screen);
// Emits gFlowPanelSignal.
void showFlowPanel(int flowPanel);
void setPlayState(int state);
void advanceStage();
void startMusic();
