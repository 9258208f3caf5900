// The batch draws what it queues in as few calls as the state allows, in the queued order: runs
// of one state are one call, a change of what the primitive uses starts a new one, a full queue
// draws and carries on; the CPU transform places corners as the model-view matrix would; and a
// quad textured with texture 0 shows the plain colour.
#include "gfx/batch.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "tests/support/gl_window.h"

namespace {

constexpr int SIDE = 64;

class Batch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    window = new TestGlWindow(SIDE, SIDE);
    if (!window->ok()) return;
    const uint8_t green[4] = {0, 255, 0, 255};
    glGenTextures(1, &gGreen);
    glBindTexture(GL_TEXTURE_2D, gGreen);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, green);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenTextures(1, &gOther);
    glBindTexture(GL_TEXTURE_2D, gOther);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, green);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  }
  static void TearDownTestSuite() {
    glDeleteTextures(1, &gGreen);
    glDeleteTextures(1, &gOther);
    delete window;
    window = nullptr;
  }
  void SetUp() override {
    if (!window->ok()) GTEST_SKIP() << "no OpenGL context (DISPLAY unset?)";
    flushBatch();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, SIDE, 0, SIDE, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    setBatchState(zoBatchState{});
    resetBatchDrawCalls();
  }
  // Draw calls made for what queue() queues, once flushed.
  int callsFor(const std::function<void()>& queue) {
    resetBatchDrawCalls();
    queue();
    flushBatch();
    return batchDrawCalls();
  }
  void expectRgb(int x, int y, int r, int g, int b) {
    const uint32_t p = window->pixel(x, y);
    EXPECT_TRUE(std::abs(red(p) - r) <= 1 && std::abs(green(p) - g) <= 1 &&
                std::abs(blue(p) - b) <= 1)
        << "at (" << x << ", " << y << "): " << red(p) << "," << green(p) << "," << blue(p);
  }

  static inline TestGlWindow* window = nullptr;
  static inline unsigned int gGreen = 0, gOther = 0;
};

void texturedQuad(unsigned int texture) {
  batchTexturing(true);
  batchBindTexture(texture);
  batchQuad(0, 0, 4, 4, 0, 0, 1, 1);
}

void plainQuad() {
  batchTexturing(false);
  batchPlainQuad(0, 0, 4, 4);
}

TEST_F(Batch, OneCallPerRunOfTheSameState) {
  const struct {
    const char* what;
    std::function<void()> queue;
    int calls;
  } cases[] = {
      {"nothing", [] {}, 0},
      {"quads in many colours",
       [] {
         for (int i = 0; i < 100; ++i) {
           batchColor(i / 100.0f, 0, 1, 1);
           plainQuad();
         }
       },
       1},
      {"textured, plain, textured", [] { texturedQuad(gGreen), plainQuad(), texturedQuad(gGreen); },
       3},
      {"two textures", [] { texturedQuad(gGreen), texturedQuad(gOther), texturedQuad(gOther); }, 2},
      {"texture 0 is plain colour", [] { plainQuad(), texturedQuad(0), plainQuad(); }, 1},
      {"the texture mode splits textured runs",
       [] {
         texturedQuad(gGreen);
         batchTextureMode(TEXTURE_REPLACE);
         texturedQuad(gGreen);
       },
       2},
      {"the texture mode leaves plain runs alone",
       [] {
         plainQuad();
         batchTextureMode(TEXTURE_REPLACE);
         plainQuad();
       },
       1},
      {"point sizes split points, not quads",
       [] {
         batchPointSize(5);
         batchPoint(1, 1);
         plainQuad();
         batchPointSize(6);
         plainQuad();
         batchPoint(2, 2);
       },
       3},
      {"line widths split lines",
       [] {
         batchLineWidth(1);
         batchLine(0, 0, 4, 4);
         batchLine(0, 4, 4, 0);
         batchLineWidth(2);
         batchLine(0, 0, 4, 0);
       },
       2},
      {"a full queue draws and carries on",
       [] {
         for (int i = 0; i < BATCH_VERTEX_CAPACITY / 6 + 1; ++i) plainQuad();
       },
       2},
  };
  for (const auto& c : cases) EXPECT_EQ(callsFor(c.queue), c.calls) << c.what;
}

TEST_F(Batch, DrawsInTheQueuedOrderAcrossRuns) {
  batchColor(1, 0, 0, 1);
  batchPlainQuad(0, 0, 32, 64);  // red left half
  batchColor(1, 1, 1, 1);
  batchTexturing(true);
  batchBindTexture(gGreen);
  batchQuad(16, 0, 48, 64, 0, 0, 1, 1);  // green over the middle
  batchTexturing(false);
  batchColor(0, 0, 1, 1);
  batchPlainQuad(40, 0, 64, 64);  // blue over the right
  expectRgb(8, 32, 255, 0, 0);
  expectRgb(24, 32, 0, 255, 0);
  expectRgb(44, 32, 0, 0, 255);
  EXPECT_EQ(batchDrawCalls(), 3);
}

TEST_F(Batch, TheCpuTransformPlacesCornersAsTheMatrixWould) {
  // A 16 x 8 quad turned a quarter and mirrored, then moved: drawn once through the batch's
  // transform on the left and once through OpenGL's matrix on the right; both cover the same
  // pixels relative to their origin.
  batchColor(1, 1, 0, 1);
  batchPushTransform();
  batchTranslate(20, 20);
  batchRotateDegrees(90);
  batchScale(-1, 1);
  batchPlainQuad(0, 0, 16, 8);
  batchPopTransform();
  flushBatch();
  glPushMatrix();
  glTranslatef(44, 20, 0);
  glRotatef(90, 0, 0, 1);
  glScalef(-1, 1, 1);
  batchColor(0, 1, 1, 1);
  batchPlainQuad(0, 0, 16, 8);
  flushBatch();
  glPopMatrix();
  const std::vector<uint8_t> rgba = window->readBack();
  for (int y = 0; y < SIDE; ++y) {
    for (int dx = -20; dx < 20; ++dx) {
      const uint8_t* viaBatch = &rgba[(y * SIDE + 20 + dx) * 4];
      const uint8_t* viaMatrix = &rgba[(y * SIDE + 44 + dx) * 4];
      ASSERT_EQ(viaBatch[0] == 255, viaMatrix[1] == 255 && viaMatrix[0] == 0)
          << "offset " << dx << ", row " << y;
    }
  }
  // Mirror, quarter turn, move: (x, y) lands on (20 - y, 20 - x), so the quad covers x 12..20
  // and y 4..20.
  expectRgb(16, 12, 255, 255, 0);
  expectRgb(22, 12, 0, 0, 0);
  expectRgb(16, 22, 0, 0, 0);
}

TEST_F(Batch, TheRecordHoldsEveryPixelDrawnWhileItRuns) {
  // One unit is 4 pixels: the quad (1, 1)-(3, 2) covers pixels 4..12 x 4..8.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, SIDE / 4, 0, SIDE / 4, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  batchPlainQuad(0, 0, 1, 1);  // before the record: not in it
  startBatchRecord();
  batchColor(1, 1, 1, 1);
  batchPlainQuad(1, 1, 3, 2);
  batchPointSize(6);
  batchPoint(10, 10);  // pixel 40, 40, 3 pixels each way
  stopBatchRecord();
  batchPlainQuad(5, 5, 6, 6);  // after it: not in it either
  flushBatch();
  ASSERT_TRUE(batchRecordComplete());
  ASSERT_EQ(batchRecordCount(), 2);
  const zoPixelRect quad = batchRecord()[0], point = batchRecord()[1];
  EXPECT_TRUE(quad.x0 <= 4 && quad.y0 <= 4 && quad.x1 >= 12 && quad.y1 >= 8);
  EXPECT_TRUE(quad.x0 >= 2 && quad.y0 >= 2 && quad.x1 <= 14 && quad.y1 <= 10);
  EXPECT_TRUE(point.x0 <= 37 && point.y0 <= 37 && point.x1 >= 43 && point.y1 >= 43);

  // A full record, or pixels changed outside the batch, leave it incomplete.
  startBatchRecord();
  for (int i = 0; i <= BATCH_RECT_CAPACITY; ++i) batchPlainQuad(0, 0, 1, 1);
  stopBatchRecord();
  EXPECT_FALSE(batchRecordComplete());
  startBatchRecord();
  spoilBatchRecord();
  stopBatchRecord();
  EXPECT_FALSE(batchRecordComplete());
}

TEST_F(Batch, TextureZeroDrawsThePlainColour) {
  batchColor(1, 0, 1, 1);
  texturedQuad(0);
  expectRgb(2, 2, 255, 0, 255);
}

}  // namespace
