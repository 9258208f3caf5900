// The game's sounds, textures and sprite atlas.
#pragma once

#include "audio/audio.h"
#include "gfx/texture.h"

constexpr int ATLAS_CELLS = 32;

extern zoSound* gSndIntro;
extern zoSound* gSndLoop;
extern zoSound* gSndBonus;
extern zoSound* gSndExplosion;
extern zoSound* gSndCrash;
extern zoSound* gSndShoot;
extern zoSound* gSndStageUp;
extern zoSound* gSndClick;
extern zoSound* gSndTickHigh;

extern unsigned int gTexLevel0;
extern unsigned int gTexLevel1;
extern unsigned int gTexTanks;
extern unsigned int gTexMarble;
extern unsigned int gTexLogo;
extern unsigned int gTexButtons;

// Every entry starts as texture 0 with (0, 0)-(1, 1); loadGameAssets fills the named ones.
extern zoTexCell gAtlas[ATLAS_CELLS];

inline zoTexCell& gCellPlayerTank = gAtlas[0];
inline zoTexCell& gCellSolid = gAtlas[4];
inline zoTexCell& gCellBrick = gAtlas[5];
inline zoTexCell& gCellBrickDamaged = gAtlas[6];
inline zoTexCell& gCellSpark = gAtlas[9];
inline zoTexCell& gCellSpark2 = gAtlas[10];
inline zoTexCell& gCellFlash = gAtlas[11];
inline zoTexCell& gCellEnemyFast = gAtlas[16];  // 16 + enemy type
inline zoTexCell& gCellEnemySlow = gAtlas[17];
inline zoTexCell& gCellTrackH = gAtlas[24];
inline zoTexCell& gCellTrackV = gAtlas[25];
inline zoTexCell& gCellFlag = gAtlas[26];
inline zoTexCell& gCellGen = gAtlas[28];

void loadGameAssets();
// The nine sounds alone, in loadGameAssets' order; needs no rendering context.
void loadGameSounds();
void loadButtonTexture();
