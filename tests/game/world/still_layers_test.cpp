// The still layers of the field are drawn once per change and then shown from their copy: with
// the same pixels and the same rendering state afterwards, drawn again when the map or the
// camera changes, and drawn in every frame while the marble leaves part of the view uncovered.
#include "game/world/still_layers.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/world/level_map.h"
#include "gfx/batch.h"
#include "tests/support/gl_window.h"

namespace {

constexpr int SIDE = 64;
int gLayerDraws = 0;
unsigned int gPatternTexture = 0;

// Stands in for the field's layers: an opaque picture as large as the marble that depends on the
// map, drawn through the camera, leaving the state the field's layers leave.
void drawPattern() {
  ++gLayerDraws;
  batchTexturing(true);
  batchBindTexture(gPatternTexture);
  batchColor(gMap[0] == CELL_SOLID ? 1.0f : 0.2f, 0.6f, 0.3f, 1.0f);
  batchQuad(-64, 0, 64, 64, 0, 0, 8, 4);
  batchColor(1, 1, 1, 0.5f);  // a blended stripe across the middle
  batchPlainQuad(2, 14, 28, 15);
  batchLineWidth(1);
  flushBatch();
  glEnable(GL_DEPTH_TEST);
  batchPointSize(6);
  batchColor(1, 1, 1, 1);
}

// What later drawing may depend on: the batch's state and what OpenGL holds beside it.
struct State {
  GLint flags[3], matrixMode;
  GLfloat modelView[16], projection[16];
  zoBatchState batch;
  bool operator==(const State& o) const {
    return std::memcmp(flags, o.flags, sizeof flags) == 0 && matrixMode == o.matrixMode &&
           std::memcmp(modelView, o.modelView, sizeof modelView) == 0 &&
           std::memcmp(projection, o.projection, sizeof projection) == 0 &&
           std::memcmp(batch.colour, o.batch.colour, sizeof batch.colour) == 0 &&
           batch.texturing == o.batch.texturing && batch.texture == o.batch.texture &&
           batch.mode == o.batch.mode && batch.pointSize == o.batch.pointSize &&
           batch.lineWidth == o.batch.lineWidth;
  }
};

State readState() {
  State s{};
  const GLenum caps[] = {GL_BLEND, GL_ALPHA_TEST, GL_DEPTH_TEST};
  for (int i = 0; i < 3; ++i) s.flags[i] = glIsEnabled(caps[i]);
  glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
  glGetFloatv(GL_MODELVIEW_MATRIX, s.modelView);
  glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
  s.batch = batchState();
  return s;
}

class StillLayersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    window = new TestGlWindow(SIDE, SIDE);
    if (!window->ok()) return;
    const uint8_t texels[4 * 4] = {255, 255, 255, 255, 90,  90,  90,  255,
                                   90,  90,  90,  255, 255, 255, 255, 255};
    glGenTextures(1, &gPatternTexture);
    glBindTexture(GL_TEXTURE_2D, gPatternTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }
  static void TearDownTestSuite() {
    glDeleteTextures(1, &gPatternTexture);
    delete window;
    window = nullptr;
  }
  void SetUp() override {
    if (!window->ok()) GTEST_SKIP() << "no OpenGL context (DISPLAY unset?)";
    forgetStillLayers();
    std::memset(gMap, 0, sizeof gMap);
    gLayerDraws = 0;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(2, 28, 2, 28, -1, 1);  // the field view of a square window
    glMatrixMode(GL_MODELVIEW);
  }
  // One frame as the game's: a clear colour that changes, its rendering state, the camera.
  std::vector<uint8_t> frame(float cameraY) {
    glClearColor(0.1f * static_cast<float>(frames++ % 5), 0.5f, 0.5f, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    batchTextureMode(TEXTURE_MODULATE);
    glDisable(GL_DEPTH_TEST);
    batchColor(0.3f, 0.3f, 0.3f, 0.3f);  // whatever came before
    glLoadIdentity();
    glTranslatef(0, cameraY, 0);
    showStillLayers(drawPattern);
    after = readState();
    return window->readBack();
  }

  static inline TestGlWindow* window = nullptr;
  int frames = 0;
  State after;
};

TEST_F(StillLayersTest, DrawnOncePerChangeAndShownFromTheCopyWithTheSameStateAndPixels) {
  if (stillLayersDrawnDirectly()) GTEST_SKIP() << "IRONFLAG_FIELD_DRAWING=direct";
  frame(0);
  std::vector<uint8_t> drawn = frame(0);  // the second still frame takes the copy
  State drawnState = after;
  EXPECT_EQ(gLayerDraws, 2);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(frame(0) == drawn);
    EXPECT_TRUE(after == drawnState);
    EXPECT_EQ(gLayerDraws, 2);
  }

  // Each change draws the layers again until they stand still for two frames.
  const struct {
    const char* what;
    float cameraY;
    uint8_t firstCell;
  } changes[] = {{"map", 0.0f, CELL_SOLID}, {"camera", -12.0f, CELL_SOLID}};
  for (const auto& change : changes) {
    SCOPED_TRACE(change.what);
    gMap[0] = change.firstCell;
    const int before = gLayerDraws;
    std::vector<uint8_t> changed = frame(change.cameraY);
    EXPECT_FALSE(changed == drawn);
    frame(change.cameraY);
    EXPECT_TRUE(frame(change.cameraY) == changed);
    EXPECT_EQ(gLayerDraws, before + 2);
    drawn = changed;
  }
}

TEST_F(StillLayersTest, DrawnInEveryFrameWhileTheMarbleLeavesPartOfTheViewOpen) {
  // A window over five times as wide as high sees past the ends of the marble.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-70, 100, 2, 28, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  for (int i = 0; i < 4; ++i) frame(0);
  EXPECT_EQ(gLayerDraws, 4);
}

}  // namespace
