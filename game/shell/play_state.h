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

class zoUIContainer;

extern int gScreen;
extern int gPlayState;
extern float gStateProgress;
extern int gLevel;
extern int gStage;
extern int gScrolling;
extern float gScrollProgress;

void setScreen(int screen);
void showPanel(zoUIContainer* panel);
void setPlayState(int state);
void advanceStage();
void startMusic();
