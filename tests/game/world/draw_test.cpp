// Drawing read back from a real frame: the map's blocks and their limits, a tank in each
// facing (a sheet whose tank picture carries markers, so turns and mirrors show), the magenta
// centre point, a mirrored cell and the texture inset.
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/world/assets.h"
#include "game/world/level_map.h"
#include "game/world/tank.h"
#include "gfx/batch.h"
#include "tests/game/world/world_fixture.h"
#include "tests/support/gl_window.h"

namespace {

constexpr int SIDE = 64;  // window and sheet side
constexpr int SHEET_CELL = 8;

struct Rgb {
  uint8_t r, g, b;
};
constexpr Rgb WHITE = {255, 255, 255};
constexpr Rgb BLACK = {0, 0, 0};
constexpr Rgb RED = {255, 0, 0};
constexpr Rgb GREEN = {0, 255, 0};
constexpr Rgb BLUE = {0, 0, 255};
constexpr Rgb YELLOW = {255, 255, 0};
constexpr Rgb CYAN = {0, 255, 255};
constexpr Rgb MAGENTA = {255, 0, 255};

// The test sheet: 8 x 8 cells of 8 x 8 texels. Sheet cell (column c, row R counted from v = 1
// down) holds texel rows 63 - 8R - 7 .. 63 - 8R; the atlas puts v0 = 1 at the bottom of a quad.
class Sheet {
 public:
  Sheet() : texels(SIDE * SIDE * 4, 255) {}
  // Picture coordinates inside a sheet cell: ax to the right, ay upward on the drawn quad.
  void set(int column, int row, int ax, int ay, Rgb c) {
    int tx = column * SHEET_CELL + ax;
    int ty = SIDE - 1 - row * SHEET_CELL - ay;
    uint8_t* p = &texels[(size_t(ty) * SIDE + tx) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = 255;
  }
  void fill(int column, int row, Rgb c) {
    for (int ax = 0; ax < SHEET_CELL; ++ax) {
      for (int ay = 0; ay < SHEET_CELL; ++ay) set(column, row, ax, ay, c);
    }
  }
  std::vector<uint8_t> texels;
};

void uploadNearest(unsigned int texture, int width, int height, const uint8_t* rgba) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

class DrawTest : public WorldTest {
 protected:
  static void SetUpTestSuite() {
    window = new TestGlWindow(SIDE, SIDE);
    if (!window->ok()) return;
    loadGameAssets();  // the real atlas; the sheet files need not exist
    Sheet sheet;
    // The tank faces right on the sheet: front half at ax 4..7, markers front-top (red) and
    // front-bottom (green); the corner texel the centre point picks up stays white.
    for (int ax = 4; ax <= 6; ++ax) {
      for (int ay = 1; ay <= 6; ++ay) sheet.set(0, 0, ax, ay, ay >= 4 ? RED : GREEN);
    }
    sheet.fill(1, 0, BLUE);    // solid block
    sheet.fill(1, 1, YELLOW);  // intact brick
    sheet.fill(1, 2, CYAN);    // damaged brick
    uploadNearest(gTexTanks, SIDE, SIDE, sheet.texels.data());
  }
  static void TearDownTestSuite() {
    delete window;
    window = nullptr;
  }
  void SetUp() override {
    if (!window->ok()) GTEST_SKIP() << "no OpenGL context (DISPLAY unset?)";
    WorldTest::SetUp();
    flushBatch();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    batchPointSize(6);
    batchColor(1, 1, 1, 1);
  }
  void project(float left, float right, float bottom, float top) {
    flushBatch();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, right, bottom, top, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }
  void expectPixel(int x, int y, Rgb want, const std::string& what) {
    uint32_t p = window->pixel(x, y);
    EXPECT_TRUE(std::abs(red(p) - want.r) <= 2 && std::abs(green(p) - want.g) <= 2 &&
                std::abs(blue(p) - want.b) <= 2)
        << what << " at (" << x << ", " << y << "): got " << red(p) << "," << green(p) << ","
        << blue(p);
  }
  // Keeps a picture of the frame when IRONFLAG_TEST_SHOTS names a folder.
  void keepShot(const std::string& name) {
    const char* dir = std::getenv("IRONFLAG_TEST_SHOTS");
    if (!dir) return;
    std::vector<uint8_t> rgba = window->readBack();
    std::FILE* f = std::fopen((std::string(dir) + "/" + name + ".ppm").c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6 %d %d 255\n", SIDE, SIDE);
    for (int y = SIDE - 1; y >= 0; --y) {
      for (int x = 0; x < SIDE; ++x) std::fwrite(&rgba[(size_t(y) * SIDE + x) * 4], 1, 3, f);
    }
    std::fclose(f);
  }

  static inline TestGlWindow* window = nullptr;
};

TEST_F(DrawTest, TankInEachFacingAndAMirroredCell) {
  // Marker centres: 20 and 44 are the middles of the window's halves (1 unit = 32 pixels).
  const struct {
    const char* name;
    int faceX, faceY;
    int redX, redY, greenX, greenY;
  } cases[] = {
      {"right", 1, 0, 44, 44, 44, 20},
      {"left", -1, 0, 20, 44, 20, 20},
      {"up", 0, 1, 20, 44, 44, 44},
      {"down", 0, -1, 20, 20, 44, 20},
  };
  project(-1, 1, -1, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    glClear(GL_COLOR_BUFFER_BIT);
    kaTank* tank = addTank(0, 0, 0);
    tank->faceX = c.faceX;
    tank->faceY = c.faceY;
    tank->draw();
    keepShot(std::string("tank_") + c.name);
    expectPixel(c.redX, c.redY, RED, "front-top marker");
    expectPixel(c.greenX, c.greenY, GREEN, "front-bottom marker");
    // The back half is plain: the two corners the markers leave free.
    int backX = 64 - c.redX, backY = 64 - c.redY;
    expectPixel(backX, backY, WHITE, "back");
    expectPixel(32, 32, MAGENTA, "centre point");
    expectPixel(2, 62, WHITE, "corner of the tank");
  }

  glClear(GL_COLOR_BUFFER_BIT);
  batchColor(1, 1, 1, 1);                       // the tank left its centre point's magenta current
  drawCellQuad(1, 1, -1, -1, gCellPlayerTank);  // mirrored in both axes: half a turn
  keepShot("mirrored");
  expectPixel(20, 20, RED, "mirrored front-top");
  expectPixel(20, 44, GREEN, "mirrored front-bottom");
}

TEST_F(DrawTest, InactiveTankDrawsNothing) {
  project(-1, 1, -1, 1);
  kaTank* tank = addTank(0, 0, 1);
  tank->active = 0;
  tank->draw();
  expectPixel(32, 32, BLACK, "centre");
  expectPixel(44, 44, BLACK, "body");
}

TEST_F(DrawTest, MapDrawsBlocksInsideColumns2To27AndRows2To59) {
  for (int i = 0; i < MAP_CELLS; ++i) gMap[i] = 0x10;
  const struct {
    int x, y;
    uint8_t cell;
    Rgb drawn;
  } cells[] = {
      {2, 2, 0x11, BLUE},  {3, 2, 0x12, YELLOW}, {4, 2, 0x0A, CYAN},    {27, 4, 0x12, YELLOW},
      {5, 5, 0x10, BLACK}, {1, 3, 0x11, BLACK},  {28, 3, 0x11, BLACK},  {5, 1, 0x11, BLACK},
      {6, 59, 0x11, BLUE}, {6, 60, 0x11, BLACK}, {7, 59, 0x02, YELLOW},  // brick, no strength
  };
  for (const auto& c : cells) setCell(c.x, c.y, c.cell);
  // Two views of 32 x 32 units at 2 pixels per unit: the bottom and the top half of the map.
  for (int half = 0; half < 2; ++half) {
    glClear(GL_COLOR_BUFFER_BIT);
    project(0, 32, 32.0f * half, 32.0f * (half + 1));
    drawMap();
    keepShot("map_" + std::to_string(half));
    for (const auto& c : cells) {
      if (c.y / 32 != half) continue;
      expectPixel(c.x * 2 + 1, (c.y - 32 * half) * 2 + 1, c.drawn,
                  "cell " + std::to_string(c.x) + "," + std::to_string(c.y));
    }
  }
}

TEST_F(DrawTest, CellQuadInsetKeepsTheNeighbouringTexelsOut) {
  // 125 texels across: the 0.8 % inset is exactly one texel, so the red edge texels never show.
  std::vector<uint8_t> strip(125 * 4, 255);
  for (int t : {0, 124}) {
    strip[t * 4 + 1] = 0;
    strip[t * 4 + 2] = 0;
  }
  unsigned int texture = 0;
  glGenTextures(1, &texture);
  uploadNearest(texture, 125, 1, strip.data());
  project(-1, 1, -1, 1);
  drawCellQuad(-1, -1, 1, 1, texture, 0, 0, 1, 1);
  for (int y : {0, 32, 63}) {
    expectPixel(0, y, WHITE, "left edge");
    expectPixel(63, y, WHITE, "right edge");
  }
  glDeleteTextures(1, &texture);
}

// The atlas and sounds as loadGameAssets leaves them (the sheet files need not exist).
TEST_F(DrawTest, AtlasAndSoundsAfterLoading) {
  const int filled[] = {0, 4, 5, 6, 9, 10, 11, 16, 17, 24, 25, 26, 28};
  for (int i = 0; i < ATLAS_CELLS; ++i) {
    bool isFilled = std::find(std::begin(filled), std::end(filled), i) != std::end(filled);
    const zoTexCell& c = gAtlas[i];
    SCOPED_TRACE(i);
    if (isFilled) {
      EXPECT_EQ(c.texture, gTexTanks);
      EXPECT_NE(c.u0, c.u1);
      EXPECT_NE(c.v0, c.v1);
    } else {
      EXPECT_EQ(c.texture, 0u);
      EXPECT_EQ(c.u0, 0.0f);
      EXPECT_EQ(c.v0, 0.0f);
      EXPECT_EQ(c.u1, 1.0f);
      EXPECT_EQ(c.v1, 1.0f);
    }
  }
  EXPECT_EQ(&gAtlas[16 + 0], &gCellEnemyFast);
  EXPECT_EQ(&gAtlas[16 + 1], &gCellEnemySlow);
  EXPECT_NE(gTexTanks, 0u);
  for (unsigned int t : {gTexLevel0, gTexLevel1, gTexMarble, gTexLogo}) EXPECT_NE(t, gTexTanks);
  // Every sound is 8-bit mono at 22050 Hz, the two 16bit-named files included.
  for (zoSound* s : {gSndIntro, gSndLoop, gSndBonus, gSndExplosion, gSndCrash, gSndShoot,
                     gSndStageUp, gSndClick, gSndTickHigh}) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->format, AL_FORMAT_MONO8) << s->fileName;
    EXPECT_EQ(s->frequency, 22050) << s->fileName;
  }
  EXPECT_STREQ(gSndIntro->fileName, "ka_intro_16bit.wav");
  EXPECT_STREQ(gSndTickHigh->fileName, "ka_tickhigh.wav");
}

}  // namespace
