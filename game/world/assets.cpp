// The game's sounds, textures and sprite atlas, loaded once at setup.
#include "game/world/assets.h"

// Holds the handles to the game's sounds and textures and the table of sprite cells cut from the
// tank sheet. Handles start null or 0 and are filled by the load functions. loadGameAssets runs
// sounds, textures and atlas in that order, and the atlas step must come after the textures
// because each cell stores the sheet's handle by value. The button sheet has its own loader, which
// has to run separately before gTexButtons is used.
zoSound* gSndIntro = nullptr;
zoSound* gSndLoop = nullptr;
zoSound* gSndBonus = nullptr;
zoSound* gSndExplosion = nullptr;
zoSound* gSndCrash = nullptr;
zoSound* gSndShoot = nullptr;
zoSound* gSndStageUp = nullptr;
zoSound* gSndClick = nullptr;
zoSound* gSndTickHigh = nullptr;

unsigned int gTexLevel0 = 0;
unsigned int gTexLevel1 = 0;
unsigned int gTexTanks = 0;
unsigned int gTexMarble = 0;
unsigned int gTexLogo = 0;
unsigned int gTexButtons = 0;

#define ATLAS_DEFAULT \
  { 0, 0.0f, 0.0f, 1.0f, 1.0f }
#define ATLAS_DEFAULT_8                                                                     \
  ATLAS_DEFAULT, ATLAS_DEFAULT, ATLAS_DEFAULT, ATLAS_DEFAULT, ATLAS_DEFAULT, ATLAS_DEFAULT, \
      ATLAS_DEFAULT, ATLAS_DEFAULT
// Four groups of eight give the 32 entries of ATLAS_CELLS; if that constant grows, add to this
// list too, or the extra entries miss this default.
zoTexCell gAtlas[ATLAS_CELLS] = {ATLAS_DEFAULT_8, ATLAS_DEFAULT_8, ATLAS_DEFAULT_8,
                                 ATLAS_DEFAULT_8};
#undef ATLAS_DEFAULT_8
#undef ATLAS_DEFAULT

// Every sound is played as 8-bit mono at 22050 Hz, whatever its file's header says.
constexpr int SOUND_RATE = 22050;
// One byte per sample, so 22050 bytes of data last one second.
constexpr ALenum SOUND_FORMAT = AL_FORMAT_MONO8;

namespace {

zoSound* loadGameSound(const char* path) {
  return new zoSound(path, SOUND_RATE, SOUND_FORMAT);
}

}  // namespace

// Each call allocates nine new sounds and overwrites the pointers without deleting the old ones,
// so call it once.
void loadGameSounds() {
  gSndIntro = loadGameSound("../media/ka_intro_16bit.wav");
  gSndLoop = loadGameSound("../media/ka_loop_16bit.wav");
  gSndBonus = loadGameSound("../media/ka_bonus.wav");
  gSndExplosion = loadGameSound("../media/ka_explosion.wav");
  gSndCrash = loadGameSound("../media/ka_crash.wav");
  gSndShoot = loadGameSound("../media/ka_shoot.wav");
  gSndStageUp = loadGameSound("../media/ka_stageup.wav");
  gSndClick = loadGameSound("../media/ka_click.wav");
  gSndTickHigh = loadGameSound("../media/ka_tickhigh.wav");
}

namespace {

void loadTextures() {
  gTexLevel0 = loadTx2Texture("../media/level00.tx2", 1, 0);
  gTexLevel1 = loadTx2Texture("../media/level01.tx2", 1, 0);
  gTexTanks = loadTx2Texture("../media/tanks.tx2", 1, 0);
  gTexMarble = loadBmpTexture("../media/marble.bmp", 512, 0, 1, 0);
  gTexLogo = loadTx2Texture("../media/m4kalogo.tx2", 1, 0);
}

// Copies gTexTanks as it is now; reloading the sheet later leaves filled cells on the old handle.
void fillCell(zoTexCell& cell, float u0, float v0, float u1, float v1) {
  cell = {gTexTanks, u0, v0, u1, v1};
}

// The sheet is an 8 by 8 grid with a step of 0.125, and v0 is the larger v: gCellBrick spans u
// 0.125 to 0.25 and v 0.875 down to 0.75.
void fillAtlas() {
  fillCell(gCellPlayerTank, 0.0f, 1.0f, 0.125f, 0.875f);
  fillCell(gCellSolid, 0.125f, 1.0f, 0.25f, 0.875f);
  fillCell(gCellBrick, 0.125f, 0.875f, 0.25f, 0.75f);
  fillCell(gCellBrickDamaged, 0.125f, 0.75f, 0.25f, 0.625f);
  fillCell(gCellSpark, 0.25f, 0.875f, 0.375f, 0.75f);
  fillCell(gCellSpark2, 0.25f, 0.75f, 0.375f, 0.625f);
  fillCell(gCellFlash, 0.25f, 0.625f, 0.375f, 0.5f);
  fillCell(gCellEnemyFast, 0.0f, 0.125f, 0.125f, 0.0f);
  fillCell(gCellEnemySlow, 0.0f, 0.375f, 0.125f, 0.25f);
  // The track marks sit inside their sheet cells, clear of the cell borders.
  fillCell(gCellTrackH, 0.505f, 0.995f, 0.62f, 0.88f);
  fillCell(gCellTrackV, 0.505f, 0.87f, 0.62f, 0.755f);
  fillCell(gCellFlag, 0.0f, 0.625f, 0.125f, 0.5f);
  fillCell(gCellGen, 0.625f, 1.0f, 0.75f, 0.875f);
}

}  // namespace

void loadGameAssets() {
  loadGameSounds();
  loadTextures();
  fillAtlas();
}

void loadButtonTexture() {
  gTexButtons = loadTx2Texture("../media/buttons.tx2", 1, 0);
}
